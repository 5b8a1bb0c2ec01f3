// Dispatch tables keyed by the final character of a sequence. A table
// stays a list in the order of its finals; an index made from the
// list at compile time finds a final's entry in one step.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

template <typename ENTRY, size_t N>
constexpr std::array<int8_t, 128> IndexFinals(const ENTRY (&list)[N]) {
  static_assert(N < 128);
  std::array<int8_t, 128> index{};
  for (int8_t& at : index) at = -1;
  for (size_t i = 0; i < N; ++i) index[static_cast<unsigned char>(list[i].final) & 127] = static_cast<int8_t>(i);
  return index;
}

// The entry of final c, or null when the list has none.
template <typename ENTRY, size_t N>
const ENTRY* FindFinal(const ENTRY (&list)[N], const std::array<int8_t, 128>& index, int c) {
  int at = index[c & 127];
  return at < 0 ? nullptr : &list[at];
}
