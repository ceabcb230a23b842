// Apart from findResource, which a test build links a damaged copy of in its place.
#include "resources.h"

namespace toneria {

ResourceFetcher keptApartFetcher = nullptr;

void setResourceFetcher(ResourceFetcher fetch) {
  keptApartFetcher = fetch;
}

}  // namespace toneria
