#include "info/maker_contacts.h"

// Builds the mailto request from the support address, a fixed subject, and a body of four labelled
// fields, each followed by a 48-underscore rule.
std::string SupportMail() {
    const std::string rule(48, '_');
    std::string mail =
        std::string("mailto:") + kSupportAddress + "?subject= Tessaly --- 2008Brisa   &Body=";
    const char* fields[] = {"FullName:", "Address(Country):", "Phone:", "Fax:"};
    for (std::size_t i = 0; i < 4; ++i)
        mail += (i ? "\n\r" : "") + std::string(fields[i]) + rule;
    return mail;
}
