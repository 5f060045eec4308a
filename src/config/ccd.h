#pragma once
// CCD: the content-delivery URL. Not visible to scripts; the content-delivery
// system reads it by name (see static_members.h).

#include <string>

class CCD {
 public:
  CCD() = default;

  static const std::string cds_url;
};
