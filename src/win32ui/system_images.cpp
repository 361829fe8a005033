#include "win32ui/system_images.h"

#include <iterator>

#include <shellapi.h>

namespace win32ui {

namespace {

// The shell's picture numbers the program uses (see platform/shell_namespace.h), in slot order.
constexpr int kPictures[] = {0, 2, 3, 4, 7, 8, 9, 11, 12, 15, 34};

HIMAGELIST makeList(bool large) {
    int side = GetSystemMetrics(large ? SM_CXICON : SM_CXSMICON);
    HIMAGELIST list =
        ImageList_Create(side, side, ILC_COLOR32 | ILC_MASK, int(std::size(kPictures)), 0);
    for (int index : kPictures) {
        HICON big = nullptr, small = nullptr;
        // By resource number (the picture number plus one), which the system's and Wine's
        // shell libraries agree on; their orders of resources differ.
        ExtractIconExW(L"shell32.dll", -(index + 1), &big, &small, 1);
        HICON icon = large ? big : small;
        ImageList_AddIcon(list, icon ? icon : LoadIconW(nullptr, MAKEINTRESOURCEW(32512)));
        if (big)
            DestroyIcon(big);
        if (small)
            DestroyIcon(small);
    }
    return list;
}

} // namespace

HIMAGELIST systemImages(bool large) {
    static HIMAGELIST small = makeList(false);
    static HIMAGELIST big = makeList(true);
    return large ? big : small;
}

int imageSlot(int index) {
    for (std::size_t i = 0; i < std::size(kPictures); ++i)
        if (kPictures[i] == index)
            return int(i);
    return 0;
}

} // namespace win32ui
