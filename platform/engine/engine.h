#pragma once
// Everything game code needs from the runtime's core.
#include "platform/engine/datetime.h"
#include "platform/engine/facades.h"
#include "platform/engine/format.h"
#include "platform/engine/log.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/engine/run_static.h"
#include "platform/engine/runtime.h"
#include "platform/engine/scene.h"
#include "platform/engine/type_info.h"
