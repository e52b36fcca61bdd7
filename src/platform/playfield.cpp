// Lookup and change tracking for the playfield table.
#include "platform/playfield.h"

namespace pondrun {

// Scans back to front and returns the first match. The result is a position in elements, so it
// holds only while the table keeps its order.
int Playfield::find(const std::string& name, int index) const {
  for (size_t i = 0; i < elements.size(); ++i) {
    if (elements[i].name == name && elements[i].index == index) return static_cast<int>(i);
  }
  throw FatalError("The playfield has no element " + name +
                   (index >= 0 ? "(" + std::to_string(index) + ")" : std::string()));
}

// Counts up from index 0 and stops at the first one missing, so entry i is the position of index
// i. Indices 0, 1 and 3 yield two entries; an unknown name yields an empty set, not an error.
std::vector<int> Playfield::find_set(const std::string& name) const {
  std::vector<int> found;
  for (int index = 0;; ++index) {
    bool any = false;
    for (size_t i = 0; i < elements.size(); ++i) {
      if (elements[i].name == name && elements[i].index == index) {
        found.push_back(static_cast<int>(i));
        any = true;
        break;
      }
    }
    if (!any) break;
  }
  return found;
}

void Sprite::SetPicture(const Picture& p) {
  Element& e = el();
  // Pictures are compared by id alone; setting the one already shown asks for no repaint.
  if (e.picture.id != p.id) {
    e.picture = p;
    field_->dirty = true;
  }
}

// Positions are looked up once, here; elements added later do not join the set.
SpriteSet::SpriteSet(Playfield& field, const std::string& name)
    : field_(&field), name_(name), elements_(field.find_set(name)) {}

Sprite SpriteSet::operator()(int i) const {
  // A default-made set has size 0, so it throws here before its null field_ is used.
  if (i < 0 || i >= size()) {
    throw FatalError("Subscript out of range: " + name_ + "(" + std::to_string(i) + ")");
  }
  return Sprite(*field_, elements_[static_cast<size_t>(i)]);
}

void Label::Caption(const std::string& text) {
  Element& e = field_->at(element_);
  if (e.caption != text) {
    e.caption = text;
    field_->dirty = true;
  }
}

void Label::Visible(bool v) {
  Element& e = field_->at(element_);
  if (e.visible != v) {
    e.visible = v;
    field_->dirty = true;
  }
}

}  // namespace pondrun
