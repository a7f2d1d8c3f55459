// The pictures of one template conversion, each read once: the print area, the format section
// and the image section all widen an image's rectangle to its picture, and the image section
// draws it, so that a template would otherwise read each of its pictures several times over for
// each image object. One cache is active at a time, for the conversion that constructed it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class CDib;

class CPictureCache {
public:
    // Bytes of bitmaps kept at once; past it, the pictures kept so far are let go.
    static constexpr uint64_t kBudget = uint64_t(256) << 20;

    CPictureCache();
    ~CPictureCache();
    CPictureCache(const CPictureCache&) = delete;
    CPictureCache& operator=(const CPictureCache&) = delete;

    // The picture at path, read on its first use in the active cache's conversion (every time
    // without one); null when it cannot be read.
    static std::shared_ptr<CDib> Load(const std::wstring& path);

private:
    std::shared_ptr<CDib> Find(const std::wstring& path);

    CPictureCache* m_previous = nullptr;
    // Null for a picture that could not be read.
    std::map<std::wstring, std::shared_ptr<CDib>> m_pictures;
    uint64_t m_bytes = 0;
};
