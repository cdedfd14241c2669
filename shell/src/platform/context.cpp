/*
 * Derives the origin and content base of the application's own pages from the development flag,
 * the development address or the custom scheme.
 */
#include "platform/context.h"

#include "platform/origin.h"

namespace zobrin::platform {

std::string Context::origin() const {
  if (development) return origin_of(dev_url);
  return scheme + "://localhost";
}

std::string Context::content_base() const { return origin() + "/"; }

}  // namespace zobrin::platform
