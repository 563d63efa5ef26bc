/*
 * Builds the script text around the header's constants, so that script 1 adds 1 to global 1.
 */
#include "demo/scripts.hpp"

#include <string>

namespace demo {

std::string demo_scripts() {
    return "; The baker counts everyone who asks her for an apple.\n"
           "(script " + std::to_string(kBakerScript) + "\n"
           "  (inc (global " + std::to_string(kBakerCustomers) + ") 1))\n";
}

}  // namespace demo
