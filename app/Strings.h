#pragma once
// The application's fixed texts: window and dialog texts, string table entries, version block.

namespace app::text {

inline constexpr char kMainTitle[] = "Tavelin Application";

// String table.
inline constexpr char kAboutMenuItem[] = "About Tavelin(&A)..."; // 101
// 103: kept as a resource only; Linux has no sockets initialisation that could fail.
inline constexpr char kSocketsInitFailed[] = "Windows 套接字初始化失败。";

// Version block: the release the build is made for (the project version).
inline constexpr char kCompanyName[] = "Wendhaven";
inline constexpr char kProductName[] = "Tavelin";
inline constexpr char kFileDescription[] = "Tavelin";
inline constexpr char kFileVersion[] = TAVELIN_VERSION;
inline constexpr char kProductVersion[] = TAVELIN_VERSION;

// About box (template 100).
inline constexpr char kAboutTitle[] = "About Tavelin";
inline constexpr char kAboutMaker[] = "Wendhaven Optik GmbH";
// The maker's web address is a build setting (TAVELIN_MAKER_URL).
inline constexpr char kAboutInternet[] = "Internet: " TAVELIN_MAKER_URL;
inline constexpr char kAboutVersion[] = "Software Version: v" TAVELIN_VERSION;
inline constexpr char kOk[] = "OK";

// About message of the Help button and menu.
inline constexpr char kAboutCaption[] = "About";

// Help menu (menu 129) and the manual.
inline constexpr char kHelpMenuTitle[] = "&About";
inline constexpr char kAboutItem[] = "&About Tavelin";
inline constexpr char kManualItem[] = "Manual";
inline constexpr char kNoHelpFile[] = "Have no help file!!";

// Close question.
inline constexpr char kExitQuestion[] = "Are you sure you want to exit system?";
inline constexpr char kExitCaption[] = "Exit";

// Hidden labels of the main window (template 102).
inline constexpr char kAudioDeviceLabel[] = "音频设备：";
inline constexpr char kVideoDeviceLabel[] = "视频设备：";
inline constexpr char kDeviceGroup[] = "设备管理区";

} // namespace app::text
