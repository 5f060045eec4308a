#include "src/config/ccd.h"

#include "src/config/config_values.h"

const std::string CCD::cds_url = std::string("https://") + config_values::kCcdHost + "/client_api/v1/buckets/" +
                                 config_values::kCcdBucket + "/release_by_badge/latest/entry_by_path/content";
