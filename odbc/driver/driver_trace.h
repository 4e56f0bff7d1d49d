// The driver's trace for tests: with the environment variable
// TABULO_ODBC_TRACE naming a file, the driver appends one line there for
// each link to the data it opens or closes and each connection handle that
// joins or leaves a shared connection. Without it nothing is written, and
// the shipped driver (built without the test sources) writes nothing at all.
#pragma once
#include <string>

void driverTrace(const std::string& line);
