#pragma once
// The UI facilities: canvases and placement, texts and images, controls, rich text and the
// immediate-mode recorder of OnGUI.
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/gui.h"
#include "platform/ui/layout.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/ui_event.h"
