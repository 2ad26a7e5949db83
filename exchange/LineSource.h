// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

namespace qm::exchange
{

// Hands libical a text's bytes line by line, as fgets would: the data of
// icalparser_set_gen_data, read by nextLine.
struct LineSource {
    const char* next;
    const char* end;

    // The line reader libical's parser calls with a LineSource.
    static char* nextLine(char* buffer, std::size_t size, void* data)
    {
        auto* source = static_cast<LineSource*>(data);
        if (source->next >= source->end || size < 2)
            return nullptr;
        std::size_t n = 0;
        while (source->next < source->end && n + 1 < size) {
            const char c = *source->next++;
            buffer[n++] = c;
            if (c == '\n')
                break;
        }
        buffer[n] = '\0';
        return buffer;
    }
};

} // namespace qm::exchange
