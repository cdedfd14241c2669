#include "platform/gtk/gtk_backend.h"

namespace zobrin::platform::gtk {

std::unique_ptr<Backend> make_backend() { return nullptr; }

}  // namespace zobrin::platform::gtk
