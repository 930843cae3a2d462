// What QA checks beyond the basic lines: what happened since the mark (links, analytics
// events, revenue records), the screen, transforms and sound.
#include <algorithm>
#include <cctype>
#include <cfloat>
#include <climits>
#include <cmath>

#include "app/runner/commands.h"
#include "platform/audio/audio.h"
#include "platform/sdk/ads/ad_formats.h"
#include "platform/sdk/analytics/analytics_service.h"
#include "platform/sdk/attribution/attribution_service.h"

namespace runner::lines {
namespace {

// The bound is inclusive, and a NaN on either side compares as not near.
bool Near(double a, double b, double tolerance = 1e-4) { return std::fabs(a - b) <= tolerance; }
// Called for the check alone, so the number is dropped. The bounds keep the argument within what a
// float can hold.
void CheckFloat(LineContext& c, size_t i) { c.Number(i, -FLT_MAX, FLT_MAX); }

// The text shown in failure messages. The last line assumes the value is a double once string and
// int64_t are ruled out; std::get would throw for a further alternative.
std::string ParameterText(const AnalyticsParameter& p) {
  if (auto* s = std::get_if<std::string>(&p.value)) return *s;
  if (auto* i = std::get_if<int64_t>(&p.value)) return std::to_string(*i);
  return Number(std::get<double>(p.value));
}

// The recorded type decides how to compare. A string must match letter for letter, so a recorded
// "5" does not equal "5.0", whereas an integer or a double is compared by value and text that is
// no number cannot match it.
bool ParameterMatches(const AnalyticsParameter& p, const std::string& want) {
  if (std::holds_alternative<std::string>(p.value)) return std::get<std::string>(p.value) == want;
  double d;
  if (!ParseNumberText(want, d)) return false;
  if (auto* i = std::get_if<int64_t>(&p.value)) return static_cast<double>(*i) == d;
  // The tolerance is one millionth of the wanted value but at least 1e-6: for 2500 it is 0.0025,
  // for 0.5 it is 0.000001.
  return Near(std::get<double>(p.value), d, 1e-6 * std::max(1.0, std::fabs(d)));
}

// The ad format a revenue record names among its parameters ("ad_format", "adFormat", ...).
std::string RecordFormat(const AdRevenueRecord& r) {
  // Underscores and case are dropped before comparing, so Ad_Format and adFormat both become
  // adformat. The first fitting key wins. Without one the result is empty, which matches none of
  // the formats a script may name.
  for (const auto& [k, v] : r.additionalParameters) {
    std::string key;
    for (char ch : k)
      if (ch != '_') key += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (key == "adformat" || key == "adtype" || key == "format") return v;
  }
  return "";
}

// Compares letters and digits only, ignoring case, so APP_OPEN equals appopen. The short name is
// replaced only when it is the whole text: INTER becomes interstitial, but a longer name
// containing it stays as it is.
bool FormatMatches(const std::string& recorded, const std::string& wanted) {
  auto canon = [](const std::string& s) {
    std::string o;
    for (char ch : s)
      if (std::isalnum(static_cast<unsigned char>(ch)))
        o += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (o == "inter") o = "interstitial";  // MAX's short name
    return o;
  };
  return canon(recorded) == canon(wanted);
}

}  // namespace

// ---- what happened since the mark: links, analytics events, revenue records

void ExpectUrl(LineContext& c) {
  // Without a recording opener there is no list to search, so the line is reported as bad rather
  // than as a failed expectation, and --keep-going does not carry on past it.
  RecordingUrlOpener* urls = c.rt().recordingUrlOpener();
  if (!urls) throw LineBad{"expect-url: links open for real in this front end"};
  // The mark is an index into the list. With a mark of 3 and five links, entries 3 and 4 are
  // searched. The clamp keeps the start inside a list shorter than the mark, which also keeps the
  // size comparison for the message right.
  size_t from = std::min(c.urlMark(), urls->opened.size());
  for (size_t i = from; i < urls->opened.size(); ++i)
    if (urls->opened[i].find(c.arg(1)) != std::string::npos) return;
  std::string seen =
      urls->opened.size() > from ? "the last was " + Quote(urls->opened.back()) : "none was opened";
  throw LineFailed{"expected a link containing " + Quote(c.arg(1)) + " but " + seen};
}

// Arguments from the second on must have a nonempty name before the equals sign; "level=" is fine
// and asks for an empty value. ExpectEvent splits at that sign without testing for it, so it
// depends on this check having passed.
void CheckEvent(LineContext& c) {
  for (size_t i = 2; i <= c.count(); ++i)
    if (c.arg(i).find('=') == std::string::npos || c.arg(i)[0] == '=')
      throw LineBad{"expect-event: " + Quote(c.arg(i)) + " is not PARAM=VALUE"};
}
// One single event has to carry all the wanted parameters; matches spread over two events do not
// add up. Parameters the script does not name are ignored. If the analytics service is not found,
// the result is the same failure as when no event was recorded.
void ExpectEvent(LineContext& c) {
  AnalyticsService* a = c.rt().FindService<AnalyticsService>();
  const std::string& name = c.arg(1);
  std::string closest;
  if (a) {
    const auto& events = a->events();
    for (size_t e = std::min(c.eventMark(), events.size()); e < events.size(); ++e) {
      const AnalyticsEvent& ev = events[e];
      if (ev.name != name) continue;
      std::string missing;
      // Stops at the first parameter that does not fit, so missing describes one problem and stays
      // empty only on a full match.
      for (size_t i = 2; i <= c.count() && missing.empty(); ++i) {
        const std::string& pv = c.arg(i);
        size_t eq = pv.find('=');
        // Cuts at the first equals sign, so "url=a=b" looks for the parameter url with the value
        // a=b.
        std::string key = pv.substr(0, eq), want = pv.substr(eq + 1);
        auto it = std::find_if(ev.parameters.begin(), ev.parameters.end(),
                               [&](const AnalyticsParameter& p) { return p.name == key; });
        if (it == ev.parameters.end())
          missing = "it has no parameter " + key;
        else if (!ParameterMatches(*it, want))
          missing = "its " + key + " is " + Quote(ParameterText(*it));
      }
      if (missing.empty()) return;
      // Later events of that name overwrite this, so the message speaks of the last one. It stays
      // empty only if no event had the name.
      closest = missing;
    }
  }
  throw LineFailed{
      "expected an analytics event " + Quote(name) + " since the mark but " +
      (closest.empty() ? "none was recorded" : "the last one did not match: " + closest)};
}

// Catches misspelt networks and formats before the script plays, instead of letting them show up
// later as a record that was not found.
void CheckRevenue(LineContext& c) {
  if (c.arg(1) != "max" && c.arg(1) != "admob")
    throw LineBad{"expect-revenue: unknown network " + Quote(c.arg(1)) + " (max or admob)"};
  if (!ParseAdFormat(c.arg(2)))
    throw LineBad{"expect-revenue: unknown format " + Quote(c.arg(2)) +
                  " (interstitial, rewarded, banner, mrec or appopen)"};
  if (c.count() == 3) c.Number(3);
}
void ExpectRevenue(LineContext& c) {
  AttributionService* a = c.rt().FindService<AttributionService>();
  // Whatever is not "max" counts as AdMob here, which holds because CheckRevenue lets only the two
  // names through.
  MediationNetwork want =
      c.arg(1) == "max" ? MediationNetwork::ApplovinMax : MediationNetwork::GoogleAdMob;
  std::string seen;
  if (a) {
    const auto& records = a->records();
    for (size_t i = std::min(c.revenueMark(), records.size()); i < records.size(); ++i) {
      const AdRevenueRecord& r = records[i];
      if (r.data.mediationNetwork != want || !FormatMatches(RecordFormat(r), c.arg(2))) continue;
      // Without an amount, the first record of the right network and format is enough. With one,
      // the tolerance follows the recorded revenue: for 0.02 it is 1e-9 + 2e-8 = 2.1e-8, which
      // absorbs rounding yet still separates very small amounts.
      if (c.count() < 3 ||
          Near(r.data.eventRevenue, c.Number(3), 1e-9 + 1e-6 * r.data.eventRevenue))
        return;
      // Holds the latest record whose network and format fit but whose amount does not. Records of
      // another network or format are not mentioned.
      seen = "one of " + Number(r.data.eventRevenue);
    }
  }
  throw LineFailed{"expected a " + c.arg(1) + " " + c.arg(2) + " revenue record" +
                   (c.count() == 3 ? " of " + c.arg(3) : "") + " since the mark but " +
                   (seen.empty() ? "none was recorded" : "there is only " + seen)};
}

// ---- the screen, transforms and sound

void CheckResolution(LineContext& c) {
  // Zero and negative sizes are refused, and so are sizes beyond an int.
  c.Whole(1, 1, INT_MAX);
  c.Whole(2, 1, INT_MAX);
}
void ExpectResolution(LineContext& c) {
  // Reads the same arguments again, because the check passes no values on. Both sides must match
  // exactly.
  long long w = c.Whole(1, 1, INT_MAX), h = c.Whole(2, 1, INT_MAX);
  if (c.rt().screenWidth() != w || c.rt().screenHeight() != h)
    throw LineFailed{"expected the resolution " + c.arg(1) + "x" + c.arg(2) + " but it is " +
                     std::to_string(c.rt().screenWidth()) + "x" +
                     std::to_string(c.rt().screenHeight())};
}

// Arguments 2 to 4 are the coordinates, and an optional fifth is the tolerance, which may be zero
// but not negative.
void CheckPosition(LineContext& c) {
  for (size_t i = 2; i <= 4; ++i) CheckFloat(c, i);
  if (c.count() == 5) c.Number(5, 0, FLT_MAX);
}
void ExpectPosition(LineContext& c) {
  GameObject& o = ObjectFor(c);
  Vector3 p = o.transform().position();
  // The tolerance applies to each axis by itself, so the allowed region is a cube and not a
  // sphere: at the default 0.001, being off by 0.0009 on all three axes passes although the
  // distance is about 0.0016.
  double tol = c.count() == 5 ? c.Number(5) : 1e-3;
  if (!Near(p.x, c.Number(2), tol) || !Near(p.y, c.Number(3), tol) || !Near(p.z, c.Number(4), tol))
    throw LineFailed{"expected " + Quote(c.arg(1)) + " at " + c.arg(2) + "," + c.arg(3) + "," +
                     c.arg(4) + " but it is at " + Number(p.x) + "," + Number(p.y) + "," +
                     Number(p.z)};
}

// One number for the scale, then an optional tolerance that may not be negative.
void CheckScale(LineContext& c) {
  CheckFloat(c, 2);
  if (c.count() == 3) c.Number(3, 0, FLT_MAX);
}
void ExpectScale(LineContext& c) {
  GameObject& o = ObjectFor(c);
  Vector3 s = o.transform().localScale();
  // The single number is wanted on all three axes, so a scale of 2,2,1 fails against 2. The
  // message prints the three values to show which axis is off.
  double want = c.Number(2), tol = c.count() == 3 ? c.Number(3) : 1e-3;
  if (!Near(s.x, want, tol) || !Near(s.y, want, tol) || !Near(s.z, want, tol))
    throw LineFailed{"expected " + Quote(c.arg(1)) + " at scale " + c.arg(2) + " but it is " +
                     Number(s.x) + "," + Number(s.y) + "," + Number(s.z)};
}

// ExpectAudio treats every word other than "playing" as "stopped", so other words have to be
// refused here.
void CheckAudio(LineContext& c) {
  if (c.arg(2) != "playing" && c.arg(2) != "stopped")
    throw LineBad{"expect-audio: " + Quote(c.arg(2)) + " is not playing or stopped"};
}
void ExpectAudio(LineContext& c) {
  GameObject& o = ObjectFor(c);
  AudioSource* s = o.GetComponent<AudioSource>();
  // An object without the component is a failed expectation, not a bad line: it depends on the
  // state of the scene, and --keep-going may go on after it.
  if (!s) throw LineFailed{"expected an AudioSource on " + Quote(c.arg(1)) + " but it has none"};
  bool want = c.arg(2) == "playing";
  if (s->isPlaying() != want)
    throw LineFailed{"expected the sound on " + Quote(c.arg(1)) + " to be " + c.arg(2) +
                     " but it is " + (s->isPlaying() ? "playing" : "stopped")};
}

void CheckVolume(LineContext& c) { c.Number(1, 0, 1); }
void ExpectVolume(LineContext& c) {
  // Uses the default tolerance of 1e-4, so a volume such as 0.3, which binary fractions cannot
  // hold exactly, still matches the script's number.
  if (!Near(AudioListener::volume(), c.Number(1)))
    throw LineFailed{"expected the volume " + c.arg(1) + " but it is " +
                     Number(AudioListener::volume())};
}

// The second argument is either one of the two words or a count, and only in the latter case is it
// read as a number.
void CheckSound(LineContext& c) {
  const std::string& want = c.arg(2);
  if (want != "audible" && want != "silent") c.Number(2, 0, 1e9);
}
void ExpectSound(LineContext& c) {
  auto* heard = c.rt().Service<AudioService>().nullBackend();
  // The counts come from the null backend, so this line can work only when the audio service has
  // one.
  if (!heard) throw LineFailed{"expect-sound: the sounds are not recorded with a sound device open"};
  const std::string& clip = c.arg(1);
  const std::string& want = c.arg(2);
  if (want == "audible" || want == "silent") {
    const bool audible = heard->Audible(clip);
    if (audible != (want == "audible"))
      throw LineFailed{"expected " + Quote(clip) + " to be " + want + " but it is " +
                       (audible ? "audible" : "silent")};
    return;
  }
  const long long started = heard->StartedCount(clip);
  // A lower bound, not an exact count: three starts satisfy a wanted 2. A wanted 0 passes even if
  // the clip never started.
  if (static_cast<double>(started) < c.Number(2))
    throw LineFailed{"expected " + Quote(clip) + " to have sounded at least " + want +
                     " times but it sounded " + std::to_string(started)};
}

}  // namespace runner::lines
