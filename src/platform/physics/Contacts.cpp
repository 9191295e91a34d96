#include "platform/physics/Contacts.h"

#include <algorithm>
#include <array>
#include <bit>

namespace sr {
namespace {

// A stable radix sort by key (the points of one pair keep Bullet's order): thousands of findings
// per step sort in a few linear passes. Keys are two slots, so only the bits slots use count.
void SortByKey(std::vector<FoundContact>& found, std::vector<FoundContact>& scratch) {
  if (found.size() < 64) {
    std::stable_sort(found.begin(), found.end(), [](const FoundContact& a, const FoundContact& b) { return a.key < b.key; });
    return;
  }
  uint64_t any = 0;
  for (const FoundContact& f : found) any |= f.key;
  int highBits = std::bit_width(static_cast<uint32_t>(any));
  int lowBits = std::bit_width(static_cast<uint32_t>(any >> 32));
  auto compact = [highBits](uint64_t key) { return ((key >> 32) << highBits) | (key & 0xffffffffu); };
  // As few passes as digits of up to 13 bits allow (two for the slots of some ten thousand
  // colliders, and still two for a hundred thousand: a third pass over ten times the findings
  // cost more than its counts stay small), the bits shared out evenly; the counts of a digit
  // (32 KiB) stay within the first-level cache.
  constexpr int kMaxDigit = 13;
  const int bits = highBits + lowBits;
  const int passes = (bits + kMaxDigit - 1) / kMaxDigit;
  if (passes == 0) return;
  const int digit = (bits + passes - 1) / passes;
  const uint64_t mask = (uint64_t{1} << digit) - 1;
  scratch.resize(found.size());
  std::array<uint32_t, (1u << kMaxDigit) + 1> starts;
  for (int shift = 0; shift < bits; shift += digit) {
    std::fill(starts.begin(), starts.begin() + static_cast<ptrdiff_t>(mask) + 2, 0u);
    for (const FoundContact& f : found) ++starts[((compact(f.key) >> shift) & mask) + 1];
    for (size_t i = 1; i <= mask + 1; ++i) starts[i] += starts[i - 1];
    for (const FoundContact& f : found) scratch[starts[(compact(f.key) >> shift) & mask]++] = f;
    found.swap(scratch);
  }
}

}  // namespace

void ContactTracker::Update(std::vector<FoundContact>& found, std::vector<ContactEvent>& events) {
  SortByKey(found, scratch_);

  // Merge the sorted old set with the sorted findings; exits are appended at once, enters after.
  next_.clear();
  enters_.clear();
  auto end = [&](const Live& old) {
    if (old.entered) events.push_back({old.key, old.kind, false, old.entered});
    Count(old.key, -1);
  };
  auto begin = [&](size_t& f) {
    size_t first = f;
    uint64_t key = found[f].key;
    while (f < found.size() && found[f].key == key) ++f;
    auto live = static_cast<int32_t>(next_.size());
    next_.push_back({key, found[first].kind, 0, true});
    Count(key, +1);
    enters_.push_back({key, found[first].kind, true, 0, static_cast<int32_t>(first), static_cast<int32_t>(f - first), live});
  };
  size_t i = 0, f = 0;
  while (i < live_.size() || f < found.size()) {
    if (i < live_.size() && !live_[i].alive) {
      ++i;
    } else if (i == live_.size()) {
      begin(f);
    } else if (f == found.size() || live_[i].key < found[f].key) {
      end(live_[i++]);
    } else if (found[f].key < live_[i].key) {
      begin(f);
    } else if (live_[i].kind == found[f].kind) {  // still touching
      next_.push_back(live_[i++]);
      for (uint64_t key = found[f].key; f < found.size() && found[f].key == key;) ++f;
    } else {  // a trigger became solid or the other way round
      end(live_[i++]);
      begin(f);
    }
  }
  events.insert(events.end(), enters_.begin(), enters_.end());
  live_.swap(next_);
}

ContactTracker::Live* ContactTracker::Find(uint64_t key) {
  auto it = std::lower_bound(live_.begin(), live_.end(), key, [](const Live& l, uint64_t k) { return l.key < k; });
  return it != live_.end() && it->key == key ? &*it : nullptr;
}

bool ContactTracker::BeginEnter(const ContactEvent& enter, ContactSides side) {
  // The entry the step made stays where it is until the next step (ending a contact only marks
  // it): no search for the thousands of enters a step delivers.
  auto at = static_cast<size_t>(enter.live);
  Live* l = enter.live >= 0 && at < live_.size() && live_[at].key == enter.key ? &live_[at] : Find(enter.key);
  if (!l || !l->alive || l->kind != enter.kind || (l->entered & side)) return false;
  l->entered |= side;
  return true;
}

bool ContactTracker::IsAlive(uint64_t key) const {
  const Live* l = Find(key);
  return l && l->alive;
}

void ContactTracker::EndContactsOf(uint32_t slot, std::vector<ContactEvent>& exits) {
  if (contactsOf(slot) == 0) return;
  for (Live& l : live_) {
    if (!l.alive || (KeyLow(l.key) != slot && KeyHigh(l.key) != slot)) continue;
    l.alive = false;
    Count(l.key, -1);
    if (l.entered) exits.push_back({l.key, l.kind, false, l.entered});
  }
}

void ContactTracker::Count(uint64_t key, int delta) {
  uint32_t slots[2] = {KeyLow(key), KeyHigh(key)};
  for (uint32_t s : slots) {
    if (s >= counts_.size()) counts_.resize(s + 1, 0);
    counts_[s] += delta;
  }
}

}  // namespace sr
