/** @file AllowanceFit.h The time allowances of the levels' stops fitted to how long the bot took, and the
 * edit that writes them into packs.json as the author laid it out. */
#pragma once

#include <map>
#include <string>

namespace kestrova {

// The allowance for a stop whose slowest run took `slowestSeconds`: a quarter more and ten seconds, rounded
// up to whole five seconds so the file keeps round numbers.
float FittedAllowance(float slowestSeconds);

// Replaces the numbers at the JSON pointers of `values` (e.g. "/packs/0/levels/2/stops/1/seconds") in
// `text`, keeping every other character as it was: the author's layout, key order and spacing. False with
// `why` when the text is not JSON or a pointer does not name a number in it; `text` is then unchanged.
[[nodiscard]] bool ReplaceNumbers(std::string& text, const std::map<std::string, float>& values,
                                  std::string& why);

} // namespace kestrova
