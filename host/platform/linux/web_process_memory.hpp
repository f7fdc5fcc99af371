#pragma once

#include <webkit2/webkit2.h>

namespace vellumdesk::linux_shell {

// The web process's memory ceiling, in MiB of resident memory, and when WebKit acts on it.
struct WebProcessMemoryCeiling {
  guint limit_mib;
  // Fractions of the limit: above the first WebKit trims its caches, above the second it also
  // drops compiled code, collects garbage and gives freed memory back to the system.
  double trim_above;
  double release_above;
  double poll_seconds;
};

// One window showing one application: the web process holds about 220 MiB at rest, 320 MiB once
// every kind of viewer has loaded its code and more again with a 500-page PDF open, but it
// keeps much of what closed files left behind (about 1-2 MiB per image, PDF or video opened, not
// given back by collections alone), and WebKit's default limit is the machine's whole memory: a
// window kept open all day only grows. The ceiling bounds that growth while staying well above the
// working set of the heaviest file, so WebKit never releases again and again under a steady page
// (releasing drops compiled code and decoded images, which the page then pays for while it is
// used). Never killed: over the ceiling it releases.
inline constexpr WebProcessMemoryCeiling kWebProcessMemoryCeiling{1024, 0.7, 0.8, 10.0};

// New memory-pressure settings for the web process from `ceiling`; free with
// webkit_memory_pressure_settings_free.
WebKitMemoryPressureSettings* web_process_memory_settings(
    const WebProcessMemoryCeiling& ceiling = kWebProcessMemoryCeiling);

}  // namespace vellumdesk::linux_shell
