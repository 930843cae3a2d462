// libFuzzer target for the remote configuration document parser and the typed reads.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/sdk/remote_config/remote_config_document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  RemoteConfigDocument doc = ParseRemoteConfigDocument(text);
  // A refused document carries a reason and no values.
  if (!doc.ok && (doc.error.empty() || !doc.values.empty())) __builtin_trap();
  for (const auto& [key, value] : doc.values) {
    (void)ParseConfigLong(value);
    (void)ParseConfigBool(value);
    (void)ParseConfigDouble(value);
  }
  (void)ParseConfigLong(text);
  (void)ParseConfigBool(text);
  (void)ParseConfigDouble(text);
  return 0;
}
