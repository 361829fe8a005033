#pragma once
// A chart on paper and in picture files. Both draw the chart as the window does, at the
// screen's resolution, and place the picture: on the page within the chart's print margins,
// or in a file in the format its name asks for.
#include <string>

#include "platform/platform.h"
#include "toolkit/chart.h"
#include "win32ui/chart_control.h"

namespace win32ui {

// Prints `chart` on the default printer, one page. With `toFile` (a drive path) the page
// goes into an enhanced metafile of that name instead: an A4 page at the screen's
// resolution, for tests and for a machine without a printer. Throws with the message to show.
void PrintChart(const toolkit::Chart& chart, const std::string& toFile = {});

// Writes `chart` at its on-screen size as BMP, or as PNG or JPEG when the name ends so
// (toolkit::ChartImageFormatOf). Throws with the message to show.
void SaveChartPicture(const toolkit::Chart& chart, const std::string& fileName);

// The bytes of a BMP file holding the picture.
std::string BmpFile(const ChartPicture& picture);
// The bytes of a PNG or JPEG file holding the picture (through the imaging component);
// empty when the system cannot encode it.
std::string EncodedFile(const ChartPicture& picture, toolkit::ChartImageFormat format);

} // namespace win32ui
