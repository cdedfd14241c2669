/*
 * Starts the shell on the GTK backend with a context built from the compiled-in web assets.
 */
#include "lib/asset_table.h"
#include "lib/context.h"
#include "lib/shell.h"
#include "platform/gtk/gtk_backend.h"

namespace zobrin {

int run() {
  return run_with(platform::gtk::make_backend(), [] { return context::make(web_assets()); });
}

}  // namespace zobrin
