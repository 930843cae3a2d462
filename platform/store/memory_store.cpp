/*
 * Keeps typed settings in a hash map, where each key has one entry holding its type and value.
 * Setters replace the entire entry, so writing a key with another type discards the old value, and
 * getters give the caller's default on a missing key or a type mismatch, without converting.
 * Entries are stored with an empty key, which Entries() restores on the way out.
 */
#include "platform/store/memory_store.h"

#include <algorithm>
#include <limits>

MemoryStore::MemoryStore(const std::vector<Entry>& entries) {
  for (const Entry& e : entries) Put(e);
}

// The pointer is into the map: it stays valid through rehashing but not past DeleteKey of that
// key.
const SettingsStore::Entry* MemoryStore::Find(const std::string& key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

void MemoryStore::Put(Entry entry) {
  // The key is moved out before the entry is, and cleared because a moved-from string has no
  // guaranteed content.
  std::string key = std::move(entry.key);
  entry.key.clear();
  values_.insert_or_assign(std::move(key), std::move(entry));
}

int MemoryStore::GetInt(const std::string& key, int def) const {
  const Entry* e = Find(key);
  // An int stored as a float or string is not converted: "7" set by SetString gives def here.
  if (!e || e->type != Type::Int) return def;
  // Only SetInt writes ints, but a hand-edited file may hold a wider one.
  return static_cast<int>(std::clamp<long long>(e->i, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

float MemoryStore::GetFloat(const std::string& key, float def) const {
  const Entry* e = Find(key);
  return e && e->type == Type::Float ? static_cast<float>(e->f) : def;
}

std::string MemoryStore::GetString(const std::string& key, const std::string& def) const {
  const Entry* e = Find(key);
  return e && e->type == Type::String ? e->s : def;
}

bool MemoryStore::HasKey(const std::string& key) const { return values_.count(key) != 0; }

void MemoryStore::SetInt(const std::string& key, int value) {
  Entry e;
  e.type = Type::Int;
  e.i = value;
  values_.insert_or_assign(key, std::move(e));
}

void MemoryStore::SetFloat(const std::string& key, float value) {
  Entry e;
  e.type = Type::Float;
  e.f = value;
  values_.insert_or_assign(key, std::move(e));
}

void MemoryStore::SetString(const std::string& key, const std::string& value) {
  Entry e;
  e.type = Type::String;
  e.s = value;
  values_.insert_or_assign(key, std::move(e));
}

void MemoryStore::DeleteKey(const std::string& key) { values_.erase(key); }

std::vector<SettingsStore::Entry> MemoryStore::Entries() const {
  std::vector<Entry> out;
  out.reserve(values_.size());
  for (const auto& [key, value] : values_) {
    out.push_back(value);
    out.back().key = key;
  }
  // Hash map order is unspecified; sorting by key makes the listing repeatable.
  std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
  return out;
}
