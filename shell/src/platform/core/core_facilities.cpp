/*
 * Gathers the shell's own seven facilities into one list, in a fixed order, each built fresh by
 * its factory function.
 */
#include "platform/core/core_facilities.h"

namespace zobrin::platform {

std::vector<Facility> core_facilities() {
  std::vector<Facility> facilities;
  facilities.push_back(app_facility());
  facilities.push_back(event_facility());
  facilities.push_back(image_facility());
  facilities.push_back(path_facility());
  facilities.push_back(resources_facility());
  facilities.push_back(webview_facility());
  facilities.push_back(window_facility());
  return facilities;
}

}  // namespace zobrin::platform
