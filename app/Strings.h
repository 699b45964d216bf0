#pragma once
// The application's fixed texts: window and dialog texts, string table entries, version block.
// The English ones are the sources of the translations (context "app::text"); tr() gives the
// user's language.

#include <QCoreApplication>
#include <QString>

namespace app::text {

inline QString tr(const char* text) {
    return QCoreApplication::translate("app::text", text);
}

inline constexpr char kMainTitle[] = QT_TRANSLATE_NOOP("app::text", "Tavelin Application");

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
inline constexpr char kAboutTitle[] = QT_TRANSLATE_NOOP("app::text", "About Tavelin");
inline constexpr char kAboutMaker[] = "Wendhaven Optik GmbH";
// The maker's web address is a build setting (TAVELIN_MAKER_URL).
inline constexpr char kAboutInternet[] = "Internet: " TAVELIN_MAKER_URL;
inline constexpr char kAboutVersion[] = "Software Version: v" TAVELIN_VERSION;
// The same two, translated: the address and the release are filled in.
inline QString AboutInternet() {
    return QCoreApplication::translate("app::text", "Internet: %1").arg(TAVELIN_MAKER_URL);
}
inline QString AboutVersion() {
    return QCoreApplication::translate("app::text", "Software Version: v%1").arg(TAVELIN_VERSION);
}
inline constexpr char kOk[] = QT_TRANSLATE_NOOP("app::text", "OK");

// About message of the Help button and menu.
inline constexpr char kAboutCaption[] = QT_TRANSLATE_NOOP("app::text", "About");

// Help menu (menu 129) and the manual.
inline constexpr char kHelpMenuTitle[] = QT_TRANSLATE_NOOP("app::text", "&About");
inline constexpr char kAboutItem[] = QT_TRANSLATE_NOOP("app::text", "&About Tavelin");
inline constexpr char kManualItem[] = QT_TRANSLATE_NOOP("app::text", "Manual");
inline constexpr char kNoHelpFile[] = QT_TRANSLATE_NOOP("app::text", "Have no help file!!");
inline constexpr char kNoPdfViewer[] = QT_TRANSLATE_NOOP(
    "app::text", "The manual cannot be shown: no program for PDF files is installed.\n\n"
                 "Install a PDF viewer, for example the package \"evince\" or \"okular\",\n"
                 "then choose Help, Manual (Shift+F1) again.");

// Close question.
inline constexpr char kExitQuestion[] =
    QT_TRANSLATE_NOOP("app::text", "Are you sure you want to exit system?");
inline constexpr char kExitCaption[] = QT_TRANSLATE_NOOP("app::text", "Exit");

// Hidden labels of the main window (template 102).
inline constexpr char kAudioDeviceLabel[] = "音频设备：";
inline constexpr char kVideoDeviceLabel[] = "视频设备：";
inline constexpr char kDeviceGroup[] = "设备管理区";

} // namespace app::text
