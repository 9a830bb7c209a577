// Add, delete and sort: the new door through the form, and the whole-file
// replacement of the door menu file that deletion and sort share.
#include "editor/door_changes.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <numeric>

#include "common/plain_text.h"
#include "editor/door_form.h"
#include "editor/door_list.h"

namespace vel {
namespace {

constexpr size_t kDescriptionOffset = 2;
constexpr size_t kDescriptionWidth = 33;

int compareDescriptions(const DoorBytes& a, const DoorBytes& b) {
  // memcmp compares unsigned bytes: by character code, trailing blanks too.
  return std::memcmp(a.data() + kDescriptionOffset, b.data() + kDescriptionOffset,
                     kDescriptionWidth);
}

// Records 1 to doorCount of the open file, read in one go. A counted record
// that the file ends inside (a damaged file) reads as blanks and zeros
// beyond its end.
std::vector<DoorBytes> loadDoors(EditorRun& e) {
  File* file = e.doorMenu.records().file();
  std::vector<uint8_t> all(static_cast<size_t>(e.doorCount) * kDoorRecordSize);
  size_t got = 0;
  if (!all.empty()) check(file->read(0, all.data(), all.size(), &got));
  std::vector<DoorBytes> doors(static_cast<size_t>(e.doorCount));
  for (size_t r = 0; r < doors.size(); ++r) {
    const size_t at = r * kDoorRecordSize;
    if (at + kDoorRecordSize <= got) {
      std::memcpy(doors[r].data(), all.data() + at, kDoorRecordSize);
    } else {
      const size_t have = got > at ? got - at : 0;
      doors[r] = encodeDoor(decodeDoor({all.data() + at, have}));
    }
  }
  return doors;
}

// Writes the doors to the node's work file, makes them durable and renames
// it over the door menu file, which is then open again. Up to the rename the
// door menu file is untouched; the rename replaces it in one step, so a
// failure or a crash at any point leaves either the old file or the new one.
// A crash may leave the work file; nobody reads it, and the node's next
// delete or sort empties it before writing.
void replaceDoorFile(EditorRun& e, const std::vector<DoorBytes>& doors) {
  FileSystem& fs = e.platform.files;
  const std::string work = doorWorkFileName(e.nodeText);
  std::vector<uint8_t> bytes;
  bytes.reserve(doors.size() * kDoorRecordSize);
  for (const DoorBytes& d : doors) bytes.insert(bytes.end(), d.begin(), d.end());

  std::unique_ptr<File> temp;
  Status s = fs.open(work, OpenMode::kCreate, &temp);
  if (s.ok() && !bytes.empty()) s = temp->write(0, bytes.data(), bytes.size());
  if (s.ok()) s = temp->sync();
  temp.reset();
  if (s.ok()) {
    e.doorMenu.close();
    s = fs.rename(work, e.doorMenuName);
    const Status reopened = e.doorMenu.open(fs, e.doorMenuName);
    if (s.ok()) s = reopened;
  }
  if (!s.ok()) {
    fs.remove(work);  // the door menu file is as it was
    check(s);
  }
}

}  // namespace

std::string doorWorkFileName(const std::string& nodeText) { return "TE$$" + nodeText + ".MP"; }

void clearRecord(EditorRun& e) { e.recordBuffer = blankDoor(); }

std::vector<size_t> exchangeSortOrder(const std::vector<DoorBytes>& doors) {
  const size_t n = doors.size();
  // Descriptions turned into ranks (equal descriptions, equal ranks), so the
  // exchange passes below compare whole numbers instead of 33-byte texts.
  std::vector<size_t> byDescription(n);
  std::iota(byDescription.begin(), byDescription.end(), 0);
  std::sort(byDescription.begin(), byDescription.end(), [&](size_t a, size_t b) {
    return compareDescriptions(doors[a], doors[b]) < 0;
  });
  std::vector<uint32_t> rank(n);
  for (size_t i = 1; i < n; ++i) {
    const bool same = compareDescriptions(doors[byDescription[i - 1]], doors[byDescription[i]]) == 0;
    rank[byDescription[i]] = rank[byDescription[i - 1]] + (same ? 0 : 1);
  }
  std::vector<size_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  // Record i against every later record j, exchanged when i's description
  // is greater: the pass carries the smallest seen so far in i's place.
  for (size_t i = 0; i + 1 < n; ++i) {
    uint32_t held = rank[i];
    size_t heldDoor = order[i];
    for (size_t j = i + 1; j < n; ++j) {
      if (rank[j] < held) {
        std::swap(held, rank[j]);
        std::swap(heldDoor, order[j]);
      }
    }
    rank[i] = held;
    order[i] = heldDoor;
  }
  return order;
}

void addDoor(EditorRun& e) {
  drawForm(e, "ADD A DOOR", "----------", 36);
  clearRecord(e);
  e.currentDoor = e.doorCount + 1;
  if (editForm(e) != EndKey::kSave) return;
  if (trimRight(e.recordBuffer.description).empty())
    e.recordBuffer.description = "UNKNOWN" + std::string(26, ' ');
  // Appended behind the doors the file holds now, not the count of when the
  // node was opened: a door that another program added meanwhile stays.
  check(e.doorMenu.doorCount(&e.doorCount));
  e.currentDoor = e.doorCount + 1;
  check(e.doorMenu.writeDoor(e.currentDoor, e.recordBuffer));
  e.doorCount = e.currentDoor;
}

void deleteDoor(EditorRun& e) {
  if (!listDoors(e, true)) return;
  drawForm(e, "DELETE A DOOR", "-------------", 34);
  showFields(e);
  Console& c = e.platform.console;
  c.moveTo(20, kLabelColumn);
  c.write("Delete This Door? ");
  if (!answersYes(readTrimmedLine(e))) return;
  std::vector<DoorBytes> doors = loadDoors(e);
  doors.erase(doors.begin() + (e.currentDoor - 1));
  replaceDoorFile(e, doors);
  e.doorCount -= 1;
}

void sortDoors(EditorRun& e) {
  if (e.doorCount < 2) return;
  const std::vector<DoorBytes> doors = loadDoors(e);
  const std::vector<size_t> order = exchangeSortOrder(doors);
  if (std::is_sorted(order.begin(), order.end())) return;
  std::vector<DoorBytes> sorted;
  sorted.reserve(doors.size());
  for (size_t i : order) sorted.push_back(doors[i]);
  replaceDoorFile(e, sorted);
}

}  // namespace vel
