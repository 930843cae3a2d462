/*
 * Matches a whole name against literal characters and '*' in a loop, remembering only the latest
 * star.
 */
#include "platform/engine/glob.h"

#include <cstddef>

bool GlobMatch(std::string_view p, std::string_view t) {
  // Greedy with one backtrack point: linear in practice, no recursion.
  size_t pi = 0, ti = 0, star = std::string_view::npos, mark = 0;
  while (ti < t.size()) {
    if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = ti;
    } else if (pi < p.size() && p[pi] == t[ti]) {
      ++pi, ++ti;
    } else if (star != std::string_view::npos) {
      // Lets the star take one more character and retries: "a*bc" on "abbc" fails at the second b,
      // then succeeds with the star covering the first.
      pi = star + 1;
      ti = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}
