// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>

namespace qm::sync
{

// A server's answer that cannot be read; what() says why, without any of the answer's text.
class MalformedAnswer : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace qm::sync
