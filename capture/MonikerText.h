#pragma once
// The texts of a device moniker: its label ("FriendlyName") and its identity (display name),
// and the byte-bounded UTF-8 form in which labels are listed.

#include "platform/com/ComPtr.h"
#include "platform/media/MediaInterfaces.h"

#include <optional>
#include <string>

// The label, when the device has a property bag whose "FriendlyName" reads with S_OK.
std::optional<std::wstring> friendlyNameOf(IMoniker* moniker);

// The identity, when the moniker gives one.
std::optional<std::wstring> displayNameOf(IMoniker* moniker);

// Does the identity contain the text (case-sensitive, as 8-bit text)?
bool identityContains(IMoniker* moniker, const char* text);

std::string toUtf8(const std::wstring& text);

// At most maxBytes bytes, cut at a character boundary, never inside a UTF-8 sequence.
std::string truncateUtf8(const std::string& text, std::size_t maxBytes);
