// The door form of VELEDIT: drawing, showing a door, reading one field with
// its key filter, the field-to-field loop and the storing rules.
#include "editor/door_form.h"

#include "common/number_text.h"
#include "editor/door_list.h"

namespace vel {
namespace {

// The form watches nothing but the keyboard and has no time limit, so one
// wait lasts until a key arrives or the input ends.
constexpr int kUntilInput = -1;

std::string padded(const std::string& text, int width) {
  std::string s = text.substr(0, static_cast<size_t>(width));
  s.resize(static_cast<size_t>(width), ' ');
  return s;
}

std::string upperCased(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// The stored text field of recordBuffer that form field k edits.
std::string* textField(DoorRecord& d, int k) {
  switch (k) {
    case 2: return &d.description;
    case 3: return &d.remoteBatFile;
    case 4: return &d.bbsType;
    case 5: return &d.ansiRequired;
    case 6: return &d.startTime;
    case 7: return &d.endTime;
    case 9: return &d.useUserNameFile;
    case 10: return &d.userNameFile;
    case 11: return &d.localBatFile;
    case 12: return &d.lockDoor;
    default: return nullptr;
  }
}

// The value of field k as showFields writes it.
std::string fieldValue(DoorRecord& d, int k) {
  if (k == 1) return printedNumber(static_cast<float>(d.minSecurity));
  if (k == 8) return printedNumber(d.minMsgCallRatio);
  return *textField(d, k);
}

bool accepts(const FormField& f, const Key& key) {
  if (key.code != KeyCode::kChar) return false;
  const unsigned char c = static_cast<unsigned char>(key.ch);
  if (f.kind == FieldKind::kNumeric) return (c >= '0' && c <= '9') || c == '.';
  return c >= 32 && c <= 126;
}

}  // namespace

const std::array<FormField, kFieldCount>& formFields() {
  static const std::array<FormField, kFieldCount> kFields = {{
      {5, 5, FieldKind::kNumeric, StoreRule::kSecurity, "Min Security Level  [     ]"},
      {6, 33, FieldKind::kText, StoreRule::kAsTyped,
       "Description         [                                 ]"},
      {7, 12, FieldKind::kText, StoreRule::kAsTyped, "Remote Bat File     [            ]"},
      {8, 6, FieldKind::kText, StoreRule::kUpperCase, "BBS Type            [      ]"},
      {9, 1, FieldKind::kText, StoreRule::kUpperCase, "ANSI Required (Y/N) [ ]"},
      {10, 5, FieldKind::kText, StoreRule::kTime, "Start Time (HH:mm)  [     ]"},
      {11, 5, FieldKind::kText, StoreRule::kTime, "End Time (HH:MM)    [     ]"},
      {12, 5, FieldKind::kNumeric, StoreRule::kRatio, "Min Msg/Call Ratio  [     ]"},
      {13, 1, FieldKind::kText, StoreRule::kUpperCase, "Use User Name File? [ ]"},
      {14, 12, FieldKind::kText, StoreRule::kAsTyped, "User-Name File Name [            ]"},
      {15, 12, FieldKind::kText, StoreRule::kAsTyped, "Local Bat File      [            ]"},
      {16, 1, FieldKind::kText, StoreRule::kAsTyped, "Lock Door (Y/N)?    [ ]"},
  }};
  return kFields;
}

void drawForm(EditorRun& e, const std::string& title, const std::string& underline,
              int titleColumn) {
  Console& c = e.platform.console;
  clearScreen(c);
  c.moveTo(1, kLabelColumn);
  c.write("F1=Save Screen" + std::string(24, ' ') + "ESC=Return to Menu");
  c.moveTo(1, titleColumn);
  c.write(title);
  c.moveTo(2, titleColumn);
  c.write(underline);
  for (const FormField& f : formFields()) {
    c.moveTo(f.row, kLabelColumn);
    c.write(f.label);
  }
}

void showFields(EditorRun& e) {
  for (int k = 1; k <= kFieldCount; ++k) {
    const FormField& f = formFields()[k - 1];
    e.platform.console.moveTo(f.row, kFieldColumn);
    // A number wider than the bracket overwrites the "]"; a text keeps to
    // its width, its control bytes made visible.
    const std::string value = fieldValue(e.recordBuffer, k);
    e.platform.console.write(f.kind == FieldKind::kNumeric ? value : shownText(value, value.size()));
  }
}

Key waitForKey(EditorRun& e) {
  for (;;) {
    if (std::optional<Key> key = e.platform.keyboard.readKey()) return *key;
    if (e.platform.keyboard.inputEnded()) endEditor(e);
    e.platform.waiter.waitForInput(kUntilInput);
  }
}

FieldInput readField(EditorRun& e, int k) {
  const FormField& f = formFields()[k - 1];
  Console& c = e.platform.console;
  c.moveTo(f.row, kFieldColumn);
  c.showCursor(true);
  std::string text;
  // F1, Up and Down mean something only here, while a field is read.
  for (;;) {
    const Key key = waitForKey(e);
    switch (key.code) {
      case KeyCode::kEscape: return {text, EndKey::kEscape};
      case KeyCode::kF1: return {text, EndKey::kSave};
      case KeyCode::kUp: return {text, EndKey::kUp};
      case KeyCode::kDown: return {text, EndKey::kDown};
      case KeyCode::kEnter:
        // Only Enter after typing rewrites the field, erasing the rest of the
        // former value.
        if (!text.empty()) {
          c.moveTo(f.row, kFieldColumn);
          c.write(padded(text, f.width));
        }
        return {text, EndKey::kEnter};
      case KeyCode::kBackspace:
        if (text.empty()) break;
        text.pop_back();
        c.moveTo(f.row, kFieldColumn);
        c.write(text + " ");
        c.moveTo(f.row, kFieldColumn + static_cast<int>(text.size()));
        break;
      default:
        if (!accepts(f, key) || static_cast<int>(text.size()) >= f.width) break;
        text.push_back(key.ch);
        c.write(std::string(1, key.ch));
        break;
    }
  }
}

void storeField(EditorRun& e, int k, const std::string& text) {
  const FormField& f = formFields()[k - 1];
  DoorRecord& d = e.recordBuffer;
  switch (f.rule) {
    case StoreRule::kSecurity: {
      const double level = roundHalfEven(numericValue(text));
      if (level <= 32767) {
        d.minSecurity = static_cast<int>(level);
        return;
      }
      // Too large for the 16-bit field: the former value stays and is shown
      // again, and the form goes on.
      Console& c = e.platform.console;
      c.moveTo(f.row, kFieldColumn);
      c.write(padded(fieldValue(d, k), f.width));
      c.moveTo(f.row, kFieldColumn);
      return;
    }
    case StoreRule::kRatio:
      d.minMsgCallRatio = static_cast<float>(numericValue(text));
      return;
    case StoreRule::kAsTyped:
      *textField(d, k) = padded(text, f.width);
      return;
    case StoreRule::kUpperCase:
      *textField(d, k) = padded(upperCased(text), f.width);
      return;
    case StoreRule::kTime:
      // Four characters get the leading zero (9:30 is 09:30); fewer clear
      // the field; the characters themselves are not checked.
      if (text.size() < 4) *textField(d, k) = std::string(5, ' ');
      else if (text.size() == 4) *textField(d, k) = "0" + text;
      else *textField(d, k) = text;
      return;
  }
}

EndKey editForm(EditorRun& e) {
  int k = 1;
  for (;;) {
    if (k < 1) k = kFieldCount;
    if (k > kFieldCount) k = 1;
    const FieldInput input = readField(e, k);
    // Typed text is kept whatever ended the field, ESC included; what is
    // then written is decided by the caller.
    if (!input.text.empty()) storeField(e, k, input.text);
    if (input.end == EndKey::kEscape || input.end == EndKey::kSave) return input.end;
    k += input.end == EndKey::kUp ? -1 : 1;
  }
}

void editDoor(EditorRun& e) {
  if (!listDoors(e, true)) return;
  drawForm(e, "EDIT A DOOR", "-----------", 35);
  showFields(e);
  if (editForm(e) == EndKey::kSave) check(e.doorMenu.writeDoor(e.currentDoor, e.recordBuffer));
}

}  // namespace vel
