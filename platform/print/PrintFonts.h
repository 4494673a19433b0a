#pragma once
// Fonts for painting pages. Painting text needs a QGuiApplication (the font
// database lives there); the printing entry points check for one first.
#include <QFont>

class QPaintDevice;

// Throws Exception when no QGuiApplication exists.
void RequireGuiForPrinting();
// DejaVu Sans Mono sized so that one character advances advancePx device
// pixels on the device.
QFont MonospaceFont(double advancePx, QPaintDevice* device, bool bold, bool italic, bool underline);
// The font family a report uses when its own is missing.
QString DefaultReportFontFamily();
