/*
 * Turns script text into an Outcome without starting a process: the text is parsed, played with
 * output caught in string streams, and the exit code returned beside both texts. Tables of failing
 * scripts go through the same path by way of a callback.
 */
#include "tests/app/script_play.h"

#include <gtest/gtest.h>

#include <sstream>

namespace runner_test {

runner::HostOptions QuietOptions(std::function<void(Runtime&)> registerBuildList) {
  runner::HostOptions o;
  o.memoryProfile = true;
  o.quiet = true;
  o.forceLog = true;
  o.seed = 1;
  o.remoteConfig = "offline";
  o.registerBuildList = std::move(registerBuildList);
  return o;
}

Outcome PlayScript(const std::string& name, const std::string& text, runner::HostOptions options,
                   runner::RunControls controls) {
  Outcome r;
  runner::Script script;
  std::ostringstream out, err;
  // A parse failure returns before RunScript, so out stays empty and the options go unused.
  if (auto issue = runner::ParseScript(name, text, script)) {
    r.code = runner::kBadScript;
    r.err = name + ":" + std::to_string(issue->line) + ": " + issue->message;
    return r;
  }
  r.code = runner::RunScript(script, std::move(options), out, err, std::move(controls));
  r.out = out.str();
  r.err = err.str();
  return r;
}

void ExpectEachEnds(const std::vector<ScriptCase>& cases, int code,
                    const std::function<Outcome(const std::string&)>& play) {
  // EXPECT, not ASSERT, lets the remaining cases run after one fails.
  for (const ScriptCase& c : cases) {
    Outcome r = play(c.script);
    EXPECT_EQ(r.code, code) << c.script;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.script << "\n" << r.err;
  }
}

}  // namespace runner_test
