#pragma once
// Where the user manual lies (a PDF beside the running executable) and how it is opened (the
// desktop's opener, never a shell command line), and whether anything opened it.

#include <QObject>
#include <QString>

#include <functional>

namespace device {

inline constexpr char kManualFileName[] = "bal_tavelin_Release V" TAVELIN_VERSION "_online.pdf";

// In the real directory of the running executable, symbolic links resolved.
QString ManualPath();
// The same for the executable at this path.
QString ManualPathBeside(const QString& executablePath);

// Asks the desktop to open the file, which must exist. failed runs later, in context's thread,
// when nothing could open it (no program for PDF files, no opener at all), with what the
// opener said; never when a viewer opened and later ended. Nothing runs once context is gone.
void OpenManual(const QString& path, QObject* context, std::function<void(QString)> failed);

} // namespace device
