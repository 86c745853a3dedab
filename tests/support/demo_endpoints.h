#pragma once
// The program's five outside addresses pointed at an in-process demo site, for tests that build
// the program themselves instead of steering it through the environment.
#include "app/config/endpoints.h"
#include "demo_site/demo_site.h"

namespace testsupport {

inline config::Endpoints endpointsOf(const demo::DemoSite& site) {
    return {site.catalogueBase(), site.playerPageUrl(), site.makerBase(), site.cloudPageUrl(),
            site.downloadPageUrl()};
}

}  // namespace testsupport
