// UserStatRecord encoding and the name keys of both records.
#include "common/user_stat.h"

#include "common/byte_codec.h"
#include "common/plain_text.h"

namespace vel {

std::array<uint8_t, kUserStatRecordSize> encodeUserStat(const UserStatRecord& r) {
  std::array<uint8_t, kUserStatRecordSize> b{};
  encodeText(b.data(), kStatNameWidth, r.userName);
  encodeInt16(b.data() + kStatCallsOffset, r.calls);
  encodeInt16(b.data() + kStatMessagesOffset, r.messages);
  encodeSingle(b.data() + kStatRatioOffset, r.msgCallRatio);
  encodeText(b.data() + kStatFillerOffset, kStatFillerWidth, "");
  return b;
}

UserStatRecord decodeUserStat(std::span<const uint8_t> b) {
  UserStatRecord r;
  r.userName = decodeText(b, 0, kStatNameWidth);
  r.calls = decodeInt16(b, kStatCallsOffset);
  r.messages = decodeInt16(b, kStatMessagesOffset);
  r.msgCallRatio = decodeSingle(b, kStatRatioOffset);
  return r;
}

std::string nameKey(std::string_view name) {
  std::string key;
  assignNameKey(name, &key);
  return key;
}

void assignNameKey(std::string_view name, std::string* key) {
  key->assign(trimView(name));
  for (char& c : *key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

bool hasNameKey(std::string_view name, std::string_view key) {
  // A key has no blank at either end; the name's characters after the
  // leading blanks are compared as they come, and then only blanks may follow.
  if (!key.empty() && (key.front() == ' ' || key.back() == ' ')) return false;
  size_t at = 0;
  while (at < name.size() && name[at] == ' ') ++at;
  if (at == name.size()) return key.empty();
  if (name.size() - at < key.size()) return false;
  for (size_t i = 0; i < key.size(); ++i) {
    char c = name[at + i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != key[i]) return false;
  }
  for (size_t i = at + key.size(); i < name.size(); ++i)
    if (name[i] != ' ') return false;
  return true;
}

}  // namespace vel
