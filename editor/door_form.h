// The door form: twelve bracketed fields, one per field of the door record,
// edited field by field and left with F1 (save) or ESC.
#ifndef VEL_EDITOR_DOOR_FORM_H
#define VEL_EDITOR_DOOR_FORM_H

#include <array>
#include <string>

#include "common/platform/keyboard.h"
#include "editor/editor_state.h"

namespace vel {

inline constexpr int kFieldColumn = 32;
inline constexpr int kLabelColumn = 11;
inline constexpr int kFieldCount = 12;

enum class FieldKind { kNumeric, kText };

// How typed text of a field goes into the door record.
enum class StoreRule { kSecurity, kRatio, kAsTyped, kUpperCase, kTime };

struct FormField {
  int row;  // field k stands at row k + 4
  int width;
  FieldKind kind;
  StoreRule rule;
  const char* label;  // written at row, column 11
};

// Fields 1 to 12 in screen order (index k - 1).
const std::array<FormField, kFieldCount>& formFields();

enum class EndKey { kEnter, kEscape, kSave, kUp, kDown };

struct FieldInput {
  std::string text;
  EndKey end;
};

// Clears the screen, writes the key hints, the title and its underline at
// titleColumn, and the twelve labels with empty brackets.
void drawForm(EditorRun& e, const std::string& title, const std::string& underline,
              int titleColumn);

// Writes the twelve values of recordBuffer into the form.
void showFields(EditorRun& e);

// Waits for the next key, sleeping between looks.
Key waitForKey(EditorRun& e);

// Reads field k (1 to 12) from the keyboard: the typed text and how it ended.
FieldInput readField(EditorRun& e, int k);

// Stores the typed text of field k into recordBuffer by the field's rule.
// A security level above 32767 is not stored: the field keeps its value and
// shows it again.
void storeField(EditorRun& e, int k, const std::string& text);

// Edits recordBuffer field by field from field 1; returns kSave or kEscape.
EndKey editForm(EditorRun& e);

// Menu item 4: choose a door from the list, edit it, write it on F1.
void editDoor(EditorRun& e);

}  // namespace vel

#endif  // VEL_EDITOR_DOOR_FORM_H
