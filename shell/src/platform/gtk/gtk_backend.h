// The GTK 3 + WebKitGTK 4.1 backend. This header is toolkit-free; only the .cpp files of this folder
// include GTK and WebKit.
#pragma once

#include <memory>

#include "platform/backend.h"

namespace zobrin::platform::gtk {

// Creates the real desktop backend. The toolkit is initialised by Backend::init.
[[nodiscard]] std::unique_ptr<Backend> make_backend();

}  // namespace zobrin::platform::gtk
