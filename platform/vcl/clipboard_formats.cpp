/*
 * Numbers format names by their position in a mutex-guarded list; entries are only appended, so a
 * number once given stays valid.
 */
#include "vcl/clipboard_formats.h"

#include "vcl/sysutils.h"

#include <mutex>
#include <vector>

namespace vcl {

namespace {

struct FormatTable {
    std::mutex mutex;
    std::vector<std::string> names; // index + FirstRegisteredClipboardFormat is the number
};

FormatTable& Formats() {
    static FormatTable table;
    return table;
}

} // namespace

uint32_t RegisterClipboardFormat(const std::string& Name) {
    if (Name.empty())
        return 0;
    FormatTable& table = Formats();
    // The lock covers both search and append, or two threads could add the same name twice. The
    // third new name gets 0xC002.
    std::lock_guard lock(table.mutex);
    for (size_t i = 0; i < table.names.size(); ++i)
        if (SameText(table.names[i], Name))
            return FirstRegisteredClipboardFormat + static_cast<uint32_t>(i);
    table.names.push_back(Name);
    return FirstRegisteredClipboardFormat + static_cast<uint32_t>(table.names.size() - 1);
}

} // namespace vcl
