/*
 * Turns a chart into a printed page, an enhanced metafile or the bytes of a BMP, PNG or JPEG file.
 * Every path first renders the chart with RenderChart into a 24-bit picture sized in 96-dpi
 * pixels. Printing stretches that picture onto the device inside the page's margins, clipped to
 * the part it can print on, while saving writes it through BmpFile or the imaging component.
 * PrintChart picks the printer or the metafile by whether a file name is given, and failures
 * become runtime_error carrying the message to show.
 */
#include "win32ui/chart_output.h"

#include "platform/win32/wide_text.h"

#include <commdlg.h>
#include <objbase.h>
#include <wincodec.h>

#include <algorithm>
#include <stdexcept>

namespace win32ui {

using namespace toolkit;

namespace {

// A COM interface released when it goes.
template <class T> struct Com {
    // out() hands this address to a creating call, so the pointer must still be empty then or the
    // earlier interface is never released.
    T* p = nullptr;
    ~Com() {
        if (p)
            p->Release();
    }
    T* operator->() const { return p; }
    T** out() { return &p; }
};

// COM on this thread for as long as it lives, when nobody has set it up already.
class ComScope {
public:
    // A second initialisation in the same model returns S_FALSE, which counts as success and still
    // needs its CoUninitialize; a clash of models fails and is left alone.
    ComScope() : hr_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComScope() {
        if (SUCCEEDED(hr_))
            CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    HRESULT hr_;
};

// Low byte first: 0x1234 appends 0x34 then 0x12, the byte order of the BMP headers.
void put16(std::string& out, unsigned v) {
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}

void put32(std::string& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// Draws the chart into `page` (device co-ordinates of `dc`), within its margins and the
// part of the page the device can print on.
void printPage(HDC dc, const Chart& chart, const Rect& page, const Rect& printable, int dpiX,
               int dpiY) {
    Rect area = PrintArea(page, chart.printMargins);
    int left = std::max(area.left, printable.left), top = std::max(area.top, printable.top);
    int right = std::min(area.right(), printable.right());
    int bottom = std::min(area.bottom(), printable.bottom());
    // Margins that leave nothing of the printable part fail rather than draw nothing.
    if (right <= left || bottom <= top)
        throw std::runtime_error("Printing failed");
    area = Rect{left, top, right - left, bottom - top};
    // Drawn at the screen's resolution, then scaled onto the page.
    int w = std::max(16, MulDiv(area.width, 96, std::max(1, dpiX)));
    int h = std::max(16, MulDiv(area.height, 96, std::max(1, dpiY)));
    ChartPicture pic = RenderChart(chart, w, h);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = pic.width;
    // A negative height marks the rows as top-down, the order the picture holds them in.
    bi.bmiHeader.biHeight = -pic.height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    bi.bmiHeader.biCompression = BI_RGB;
    // HALFTONE averages pixels while stretching, and the brush origin is reset after choosing it,
    // as that mode needs.
    SetStretchBltMode(dc, HALFTONE);
    SetBrushOrgEx(dc, 0, 0, nullptr);
    if (StretchDIBits(dc, area.left, area.top, area.width, area.height, 0, 0, pic.width, pic.height,
                      pic.pixels.data(), &bi, DIB_RGB_COLORS, SRCCOPY) == 0)
        throw std::runtime_error("Printing failed");
}

std::wstring fileApiPath(const std::string& drivePath) {
    return platform::win32::toWidePath(platform::toNative(drivePath));
}

void printToMetafile(const Chart& chart, const std::string& fileName) {
    HDC screen = GetDC(nullptr);
    // An A4 page, in hundredths of a millimetre and in the screen's pixels.
    RECT frame{0, 0, 21000, 29700};
    int widthMm = std::max(1, GetDeviceCaps(screen, HORZSIZE));
    int heightMm = std::max(1, GetDeviceCaps(screen, VERTSIZE));
    // Millimetres to screen pixels: with 1920 pixels over 508 mm, 210 mm gives 793 pixels.
    Rect page{0, 0, MulDiv(210, GetDeviceCaps(screen, HORZRES), widthMm),
              MulDiv(297, GetDeviceCaps(screen, VERTRES), heightMm)};
    int dpiX = GetDeviceCaps(screen, LOGPIXELSX), dpiY = GetDeviceCaps(screen, LOGPIXELSY);
    std::wstring path = fileApiPath(fileName);
    // The screen's context sets the metafile's reference resolution, so it is released only after
    // this call.
    HDC dc = CreateEnhMetaFileW(screen, path.c_str(), &frame, L"QuorCleaner\0Chart\0");
    ReleaseDC(nullptr, screen);
    if (!dc)
        throw std::runtime_error("Cannot create file \"" + fileName + "\"");
    try {
        // The whole metafile page is printable, so the page is passed as both.
        printPage(dc, chart, page, page, dpiX, dpiY);
    } catch (...) {
        // The unfinished metafile is closed, its handle deleted and the file removed, so no
        // partial file is left.
        DeleteEnhMetaFile(CloseEnhMetaFile(dc));
        DeleteFileW(path.c_str());
        throw;
    }
    // Closing writes the file; deleting the handle leaves the file on disk.
    HENHMETAFILE done = CloseEnhMetaFile(dc);
    if (!done)
        throw std::runtime_error("Cannot create file \"" + fileName + "\"");
    DeleteEnhMetaFile(done);
}

void printToDefaultPrinter(const Chart& chart) {
    PRINTDLGW pd{};
    pd.lStructSize = sizeof pd;
    // Returns the default printer's context without showing a dialog; only the context is kept, so
    // both setting handles are freed at once.
    pd.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
    BOOL found = PrintDlgW(&pd);
    if (pd.hDevMode)
        GlobalFree(pd.hDevMode);
    if (pd.hDevNames)
        GlobalFree(pd.hDevNames);
    if (!found || !pd.hDC)
        throw std::runtime_error("There is no default printer currently selected");
    HDC dc = pd.hDC;
    std::wstring title = platform::win32::toWide(chart.title().empty() ? "Chart" : chart.title());
    DOCINFOW doc{};
    doc.cbSize = sizeof doc;
    doc.lpszDocName = title.c_str();
    // StartDoc must succeed before StartPage; a failed page aborts the document, and either
    // failure deletes the context.
    bool ok = StartDocW(dc, &doc) > 0;
    if (ok && StartPage(dc) <= 0) {
        AbortDoc(dc);
        ok = false;
    }
    if (!ok) {
        DeleteDC(dc);
        throw std::runtime_error("Printing failed");
    }
    try {
        // The device draws from the corner of what it can print; the margins are the page's.
        Rect printable{0, 0, GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)};
        Rect page = printable;
        if (int w = GetDeviceCaps(dc, PHYSICALWIDTH), h = GetDeviceCaps(dc, PHYSICALHEIGHT);
            w > 0 && h > 0)
            page = Rect{-GetDeviceCaps(dc, PHYSICALOFFSETX), -GetDeviceCaps(dc, PHYSICALOFFSETY), w,
                        h};
        printPage(dc, chart, page, printable, GetDeviceCaps(dc, LOGPIXELSX),
                  GetDeviceCaps(dc, LOGPIXELSY));
    } catch (...) {
        AbortDoc(dc);
        DeleteDC(dc);
        throw;
    }
    // EndDoc runs only after a successful EndPage; any failure aborts the document before the
    // context goes.
    bool done = EndPage(dc) > 0 && EndDoc(dc) > 0;
    if (!done)
        AbortDoc(dc);
    DeleteDC(dc);
    if (!done)
        throw std::runtime_error("Printing failed");
}

} // namespace

void PrintChart(const Chart& chart, const std::string& toFile) {
    if (toFile.empty())
        printToDefaultPrinter(chart);
    else
        printToMetafile(chart, toFile);
}

std::string BmpFile(const ChartPicture& pic) {
    // A 14-byte file header and a 40-byte info header come before the pixels.
    const std::uint32_t header = 14 + 40;
    const std::uint32_t size = std::uint32_t(pic.stride) * std::uint32_t(pic.height);
    std::string out;
    out.reserve(header + size);
    out += "BM";
    put32(out, header + size);
    put32(out, 0);
    put32(out, header);
    put32(out, 40);
    put32(out, std::uint32_t(pic.width));
    put32(out, std::uint32_t(pic.height)); // rows bottom up, as every reader expects
    put16(out, 1);
    put16(out, 24);
    put32(out, 0); // no compression
    put32(out, size);
    put32(out, 3780); // 96 dpi in pixels per metre
    put32(out, 3780);
    // No palette: zero colours used and zero important.
    put32(out, 0);
    put32(out, 0);
    // The last row is written first, so a positive height reads correctly.
    for (int y = pic.height - 1; y >= 0; --y)
        out.append(reinterpret_cast<const char*>(pic.pixels.data()) +
                       std::size_t(y) * std::size_t(pic.stride),
                   std::size_t(pic.stride));
    return out;
}

std::string EncodedFile(const ChartPicture& pic, ChartImageFormat format) {
    // Declared before every interface, so COM stays up until all of them are released.
    ComScope com;
    Com<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, reinterpret_cast<void**>(factory.out()))))
        return {};
    Com<IStream> stream;
    // TRUE makes the stream free its memory on release, so the bytes are copied out before the
    // function returns.
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.out())))
        return {};
    const GUID& container =
        format == ChartImageFormat::Png ? GUID_ContainerFormatPng : GUID_ContainerFormatJpeg;
    Com<IWICBitmapEncoder> encoder;
    Com<IWICBitmapFrameEncode> frame;
    Com<IPropertyBag2> options;
    // SetPixelFormat may replace this with the nearest format the encoder takes; any change is
    // refused because the pixels are 24-bit BGR.
    WICPixelFormatGUID pixelFormat = GUID_WICPixelFormat24bppBGR;
    if (FAILED(factory->CreateEncoder(container, nullptr, encoder.out())) ||
        FAILED(encoder->Initialize(stream.p, WICBitmapEncoderNoCache)) ||
        FAILED(encoder->CreateNewFrame(frame.out(), options.out())) ||
        FAILED(frame->Initialize(options.p)) ||
        FAILED(frame->SetSize(UINT(pic.width), UINT(pic.height))) ||
        FAILED(frame->SetPixelFormat(&pixelFormat)) ||
        !IsEqualGUID(pixelFormat, GUID_WICPixelFormat24bppBGR) ||
        FAILED(frame->WritePixels(UINT(pic.height), UINT(pic.stride), UINT(pic.pixels.size()),
                                  const_cast<BYTE*>(pic.pixels.data()))) ||
        FAILED(frame->Commit()) || FAILED(encoder->Commit()))
        return {};
    HGLOBAL memory = nullptr;
    if (FAILED(GetHGlobalFromStream(stream.p, &memory)))
        return {};
    STATSTG stat{};
    // The stream's memory can be larger than what was written, so only cbSize bytes are copied.
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)))
        return {};
    const void* bytes = GlobalLock(memory);
    if (!bytes)
        return {};
    std::string out(static_cast<const char*>(bytes), std::size_t(stat.cbSize.QuadPart));
    GlobalUnlock(memory);
    return out;
}

void SaveChartPicture(const Chart& chart, const std::string& fileName) {
    // A chart with no size yet is saved at 640 by 400.
    int w = chart.bounds().width > 0 ? chart.bounds().width : 640;
    int h = chart.bounds().height > 0 ? chart.bounds().height : 400;
    ChartPicture pic = RenderChart(chart, w, h);
    ChartImageFormat format = ChartImageFormatOf(fileName);
    // Empty bytes mean the encoder failed and are reported like a failed write.
    std::string bytes = format == ChartImageFormat::Bmp ? BmpFile(pic) : EncodedFile(pic, format);
    if (bytes.empty() || !platform::files().writeFile(fileName, bytes))
        throw std::runtime_error("Cannot create file \"" + fileName + "\"");
}

} // namespace win32ui
