#pragma once
// Where the user manual lies (a PDF beside the running executable) and how it is opened (the
// desktop's default viewer, never a shell command line).

#include <QString>

namespace device {

inline constexpr char kManualFileName[] = "bal_tavelin_Release V" TAVELIN_VERSION "_online.pdf";

// In the real directory of the running executable, symbolic links resolved.
QString ManualPath();
// The same for the executable at this path.
QString ManualPathBeside(const QString& executablePath);
// The file must exist; the viewer's own result is not known here.
void OpenManual(const QString& path);

} // namespace device
