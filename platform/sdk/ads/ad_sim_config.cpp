/*
 * Lays a JSON document over an existing ad simulation configuration and supplies the built-in one.
 * Text goes through ParseAdSimConfig to ReadAdSimConfig, whose call to Read walks the top-level
 * keys, passing networks to ReadNetwork and their formats to ReadFormat. These readers write
 * straight into a working copy and throw ConfigError, naming the key by its dotted path, at the
 * first bad value or unknown key. ReadAdSimConfig turns the exception into a message and hands the
 * copy over only after the whole document was read.
 */
#include "platform/sdk/ads/ad_sim_config.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/engine/json_file.h"

using nlohmann::json;

namespace {

// A bad value, with the path of the key that holds it.
struct ConfigError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string Join(const std::string& path, const std::string& key) {
  return path.empty() ? key : path + "." + key;
}

// Both bounds are inclusive. With limits 0.01 and 600, an interstitial_seconds of 0 is refused as
// "interstitial_seconds: 0 is out of range". The finite check is needed for NaN, which compares
// false against both bounds.
double Number(const json& v, const std::string& path, double lo, double hi) {
  if (!v.is_number()) throw ConfigError(path + ": expected a number");
  double d = v.get<double>();
  if (!std::isfinite(d) || d < lo || d > hi) {
    throw ConfigError(path + ": " + v.dump() + " is out of range");
  }
  return d;
}

std::string String(const json& v, const std::string& path) {
  if (!v.is_string()) throw ConfigError(path + ": expected a string");
  return v.get<std::string>();
}

void RequireObject(const json& v, const std::string& path) {
  if (!v.is_object())
    throw ConfigError((path.empty() ? "document" : path) + ": expected an object");
}

void ReadFormat(const json& j, const std::string& path, AdFormatSim& f) {
  RequireObject(j, path);
  for (auto& [key, v] : j.items()) {
    std::string p = Join(path, key);
    if (key == "fill_rate") {
      f.fill_rate = Number(v, p, 0, 1);
    } else if (key == "latency_seconds") {
      f.latency_seconds = Number(v, p, 0, 3600);
    } else if (key == "revenue") {
      f.revenue = Number(v, p, 0, 1000);
    } else if (key == "display_fail_rate") {
      f.display_fail_rate = Number(v, p, 0, 1);
    } else if (key == "errors") {
      if (!v.is_array() || v.empty()) throw ConfigError(p + ": expected a non-empty list");
      // The list is gathered aside and then replaces the old one whole, so the base's errors are
      // not mixed with the document's. An empty list is refused because a failed load draws one
      // entry from it.
      std::vector<std::string> errors;
      for (size_t i = 0; i < v.size(); ++i) {
        errors.push_back(String(v[i], p + "[" + std::to_string(i) + "]"));
      }
      f.errors = std::move(errors);
    } else {
      throw ConfigError(p + ": unknown key");
    }
  }
}

void ReadNetwork(const json& j, const std::string& path, AdNetworkSim& n) {
  RequireObject(j, path);
  for (auto& [key, v] : j.items()) {
    std::string p = Join(path, key);
    if (key == "network_name") {
      n.network_name = String(v, p);
    } else if (key == "init_seconds") {
      n.init_seconds = Number(v, p, 0, 3600);
    } else if (key == "formats") {
      RequireObject(v, p);
      for (auto& [fname, fv] : v.items()) {
        auto format = ParseAdFormat(fname);
        if (!format) throw ConfigError(Join(p, fname) + ": unknown ad format");
        // The format is filled in place, so a document that sets only its fill_rate leaves the
        // latency, revenue and errors of the base as they were.
        ReadFormat(fv, Join(p, fname), n.format(*format));
      }
    } else {
      throw ConfigError(p + ": unknown key");
    }
  }
}

void Read(const json& j, AdSimConfig& c) {
  RequireObject(j, "");
  for (auto& [key, v] : j.items()) {
    if (key == "networks") {
      RequireObject(v, key);
      for (auto& [nname, nv] : v.items()) {
        auto network = ParseAdNetwork(nname);
        if (!network) throw ConfigError(Join(key, nname) + ": unknown ad network");
        ReadNetwork(nv, Join(key, nname), c.network(*network));
      }
    } else if (key == "interstitial_seconds") {
      c.interstitial_seconds = Number(v, key, 0.01, 600);
    } else if (key == "rewarded_seconds") {
      c.rewarded_seconds = Number(v, key, 0.01, 600);
    } else if (key == "appopen_seconds") {
      c.appopen_seconds = Number(v, key, 0.01, 600);
    } else if (key == "banner_refresh_seconds") {
      // Zero is accepted here, where it means no refresh, while the full-screen times above must
      // be at least 0.01.
      c.banner_refresh_seconds = Number(v, key, 0, 3600);
    } else if (key == "currency") {
      c.currency = String(v, key);
    } else if (key == "user_action") {
      auto action = ParseSimUserAction(String(v, key));
      if (!action) throw ConfigError(key + ": expected complete, close or click");
      c.user_action = *action;
    } else if (key == "admob_adapters") {
      if (!v.is_array()) throw ConfigError(key + ": expected a list");
      // Adapters are not merged by name: the document's list takes the place of the base's, and an
      // empty list leaves none. An entry without "ready" counts as ready, the struct's default.
      std::vector<AdmobAdapterSim> adapters;
      for (size_t i = 0; i < v.size(); ++i) {
        std::string p = key + "[" + std::to_string(i) + "]";
        RequireObject(v[i], p);
        AdmobAdapterSim a;
        for (auto& [akey, av] : v[i].items()) {
          if (akey == "name") {
            a.name = String(av, Join(p, akey));
          } else if (akey == "ready") {
            if (!av.is_boolean()) throw ConfigError(Join(p, akey) + ": expected true or false");
            a.ready = av.get<bool>();
          } else if (akey == "description") {
            a.description = String(av, Join(p, akey));
          } else {
            throw ConfigError(Join(p, akey) + ": unknown key");
          }
        }
        // Checked after the loop because keys may come in any order. An empty name is refused just
        // like an absent one.
        if (a.name.empty()) throw ConfigError(Join(p, "name") + ": missing");
        adapters.push_back(std::move(a));
      }
      c.admob_adapters = std::move(adapters);
    } else {
      throw ConfigError(key + ": unknown key");
    }
  }
}

}  // namespace

double AdSimConfig::ShowSeconds(AdFormat format) const {
  switch (format) {
    case AdFormat::Rewarded:
      return rewarded_seconds;
    case AdFormat::AppOpen:
      return appopen_seconds;
    // Every format without a duration of its own gets the interstitial one.
    default:
      return interstitial_seconds;
  }
}

AdSimConfig AdSimConfig::BuiltIn() {
  // Fill and display-failure rates are not set below, so they keep the struct defaults of 1 and 0:
  // built-in loads are filled and shows do not fail.
  AdSimConfig c;
  auto& max = c.network(AdNetwork::Max);
  max.network_name = "AppLovin";
  max.init_seconds = 0.5;
  auto& admob = c.network(AdNetwork::Admob);
  admob.network_name = "AdMob Network";
  admob.init_seconds = 0.8;
  // Indexed by the numeric value of AdFormat, so the order has to follow that enum. AdMob earns
  // 80% of each figure: 0.004 for the first format becomes 0.0032.
  const double kRevenue[kAdFormatCount] = {0.004, 0.012, 0.0004, 0.0009, 0.003};
  for (int i = 0; i < kAdFormatCount; ++i) {
    auto& m = max.formats[i];
    m.revenue = kRevenue[i];
    m.latency_seconds = 1.0;
    m.errors = {"NoFill"};
    auto& a = admob.formats[i];
    a.revenue = kRevenue[i] * 0.8;
    a.latency_seconds = 1.2;
    a.errors = {"No fill."};
  }
  c.admob_adapters = {
      {"com.google.android.gms.ads.MobileAds", true, "Ready"},
      {"com.google.ads.mediation.applovin.AppLovinMediationAdapter", true, "Ready"},
  };
  return c;
}

std::string ReadAdSimConfig(const json& doc, const AdSimConfig& base, AdSimConfig& out) {
  // Working on a copy also lets a caller pass the same object as base and out.
  AdSimConfig next = base;
  try {
    Read(doc, next);
  } catch (const ConfigError& e) {
    return e.what();
  } catch (const std::exception& e) {
    return std::string("cannot be read: ") + e.what();
  }
  out = std::move(next);
  return "";
}

std::string ParseAdSimConfig(const std::string& text, const AdSimConfig& base, AdSimConfig& out) {
  JsonDocument doc = ParseJson(text, "the document");
  if (!doc.ok) return doc.error;
  return ReadAdSimConfig(doc.value, base, out);
}
