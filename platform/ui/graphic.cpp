/*
 * Exposes the drawable components' fields by name and converts the 0..1 float to and from field
 * values, while drawing itself happens elsewhere.
 */
#include "platform/ui/graphic.h"

#include "platform/ui/rich_text.h"

FieldValue ToValue(const UnitFloat& v) { return field_detail::ToValue(v.get()); }
// On a parse error `v` keeps its value. Otherwise the assignment limits the number, so 1.5 is
// stored as 1 and NaN as 0.
std::string FromText(const std::string& text, UnitFloat& v) {
  float f = 0;
  std::string err = field_detail::FromText(text, f);
  if (err.empty()) v = f;
  return err;
}

void Graphic::Bind(MethodTable<Graphic>& m) { m.Field("color", &Graphic::color); }

void Text::Bind(MethodTable<Text>& m) {
  m.Inherit<Graphic>();
  m.Field("text", &Text::text);
  m.Field("fontSize", &Text::fontSize);
  m.Field("supportRichText", &Text::supportRichText);
  m.Field("alignment", &Text::alignment);
}

// Only the returned copy loses its markup; `text` keeps it.
std::string Text::plainText() const { return supportRichText ? rich_text::Strip(text) : text; }

void Image::Bind(MethodTable<Image>& m) {
  m.Inherit<Graphic>();
  m.Field("sprite", &Image::sprite);
  m.Field("fillAmount", &Image::fillAmount);
  m.Field("fillMethod", &Image::fillMethod);
  m.Field("fillOrigin", &Image::fillOrigin);
  m.Field("fillClockwise", &Image::fillClockwise);
  m.Field("preserveAspect", &Image::preserveAspect);
}

void TextMesh::Bind(MethodTable<TextMesh>& m) {
  m.Field("text", &TextMesh::text);
  m.Field("color", &TextMesh::color);
  m.Field("fontSize", &TextMesh::fontSize);
  m.Field("characterSize", &TextMesh::characterSize);
  m.Field("anchor", &TextMesh::anchor);
}
