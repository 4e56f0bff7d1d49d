// Default registry sections from the resource library's "TEMPLATE" resource
// (id 1), a text in profile format: a section of the application's key that
// does not exist yet is written from the template's section of that name.
#pragma once
#include <cstdint>

class XRegistry;

namespace tabulo::shell {

constexpr int32_t kRegistrySectionBufferSize = 2048;

// Reads the value names of `section` into `buffer` (kRegistrySectionBufferSize
// bytes); true when the section has values. Otherwise writes the template's
// values of the section (each cut to 47 characters) and answers whether the
// template had the section.
bool InstallRegistryDefaults(XRegistry& registry, const char* section, char* buffer);

}  // namespace tabulo::shell
