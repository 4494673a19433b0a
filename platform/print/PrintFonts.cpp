/*
 * Supplies the fonts for painting pages. Each entry point first makes sure the DejaVu fonts are
 * known, loading them from their folder at most once per process.
 */
#include "platform/print/PrintFonts.h"

#include "platform/rtl/Exception.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>

namespace {

const QString kMono = QStringLiteral("DejaVu Sans Mono");

void EnsureDejaVu() {
    // The flag is set before the check, so a failed load is never retried.
    static bool done = false;
    if (done) return;
    done = true;
    if (QFontDatabase::families().contains(kMono)) return;
    // Fontconfig may not know the packaged fonts (a bare container): load them directly.
    QDir dir(QStringLiteral("/usr/share/fonts/truetype/dejavu"));
    for (const QString& f : dir.entryList({QStringLiteral("*.ttf")}, QDir::Files))
        QFontDatabase::addApplicationFont(dir.filePath(f));
}

}  // namespace

void RequireGuiForPrinting() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw Exception(QStringLiteral("A impressão precisa da aplicação gráfica (QGuiApplication) criada."));
    EnsureDejaVu();
}

QFont MonospaceFont(double advancePx, QPaintDevice* device, bool bold, bool italic, bool underline) {
    EnsureDejaVu();
    QFont f(kMono);
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setKerning(false);
    // Sizes the font by measuring at 100 points and scaling. For example, if the character 0
    // advances 60 pixels at 100 points, perPoint is 0.6, and advancePx 12 asks for 20 points.
    f.setPointSizeF(100);
    QFontMetricsF fm(f, device);
    const double perPoint = fm.horizontalAdvance(QLatin1Char('0')) / 100.0;
    // When the advance cannot be measured, the font stays at 100 points.
    if (perPoint > 0) f.setPointSizeF(advancePx / perPoint);
    return f;
}

QString DefaultReportFontFamily() {
    EnsureDejaVu();
    return QStringLiteral("DejaVu Sans");
}
