#pragma once
// Whether the magnifier is attached: the identities of all present capture interfaces, and
// the rule that an identity holding both ids is the magnifier.

#include <QLoggingCategory>

#include <string>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcDevicePresence)

// Appends the identity of every present capture interface (video and sound), in bus order.
void EnumerateCaptureInterfaces(std::vector<std::string>& paths);

// True when one present interface's identity contains both strings (case-sensitive).
bool IsDevicePresent(const char* vendor, const char* product);
