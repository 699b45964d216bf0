#include "capture/MonikerText.h"

#include <QString>

std::optional<std::wstring> friendlyNameOf(IMoniker* moniker) {
    if (!moniker)
        return std::nullopt;
    ComPtr<IPropertyBag> bag;
    if (FAILED(moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, bag.putVoid())) || !bag)
        return std::nullopt;
    VARIANT value;
    VariantInit(&value);
    std::optional<std::wstring> name;
    if (bag->Read(L"FriendlyName", &value, nullptr) == S_OK && value.vt == VT_BSTR && value.bstrVal)
        name = value.bstrVal;
    VariantClear(&value);
    return name;
}

std::optional<std::wstring> displayNameOf(IMoniker* moniker) {
    if (!moniker)
        return std::nullopt;
    LPOLESTR text = nullptr;
    if (FAILED(moniker->GetDisplayName(nullptr, nullptr, &text)) || !text)
        return std::nullopt;
    std::wstring name(text);
    CoTaskMemFree(text);
    return name;
}

bool identityContains(IMoniker* moniker, const char* text) {
    const auto name = displayNameOf(moniker);
    return name && toUtf8(*name).find(text) != std::string::npos;
}

std::string toUtf8(const std::wstring& text) {
    return QString::fromStdWString(text).toStdString();
}

std::string truncateUtf8(const std::string& text, std::size_t maxBytes) {
    if (text.size() <= maxBytes)
        return text;
    std::size_t end = maxBytes;
    // Step back over continuation bytes to the start of the cut character.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}
