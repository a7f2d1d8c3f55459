/*
 * Constructing a cache makes it the active one, and destroying it restores the one before it, so
 * caches must end in the reverse order of their construction. Load reads through the active
 * cache's map, or straight from disk when there is none.
 */
#include "PictureCache.h"

#include "Dib.h"

namespace {
CPictureCache* g_active = nullptr;

std::shared_ptr<CDib> Read(const std::wstring& path)
{
    auto picture = std::make_shared<CDib>();
    if (!picture->Load(path))
        return nullptr;
    return picture;
}

// A picture's bitmap and room for its rotation.
uint64_t CostOf(const CDib& picture)
{
    return 2 * uint64_t(picture.GetBytesPerRow()) * uint64_t(picture.GetHeight());
}
}  // namespace

CPictureCache::CPictureCache() : m_previous(g_active)
{
    g_active = this;
}

CPictureCache::~CPictureCache()
{
    g_active = m_previous;
}

std::shared_ptr<CDib> CPictureCache::Load(const std::wstring& path)
{
    return g_active ? g_active->Find(path) : Read(path);
}

std::shared_ptr<CDib> CPictureCache::Find(const std::wstring& path)
{
    const auto known = m_pictures.find(path);
    if (known != m_pictures.end())
        return known->second;
    std::shared_ptr<CDib> picture = Read(path);
    if (picture) {
        const uint64_t cost = CostOf(*picture);
        // With 200 MiB kept, a new cost of 100 MiB passes the 256 MiB budget: the map empties and
        // the count restarts at 100 MiB.
        if (m_bytes + cost > kBudget) {
            // Pictures still in use stay alive through their holders.
            m_pictures.clear();
            m_bytes = 0;
        }
        m_bytes += cost;
    }
    // Failed reads are kept too, so an unreadable path is tried once per cache.
    m_pictures.emplace(path, picture);
    return picture;
}
