#pragma once
// Where the program's makers are reached: their web site and their support mail. Every
// window that shows, opens or mails to one of them takes it from here.
#include <string>

// As literals too, so texts written at compile time can carry them.
#define QUOR_WEB_SITE "http://www.quorcleaner.example"
#define QUOR_SUPPORT_ADDRESS "support@quorcleaner.example"

inline constexpr const char* kWebSite = QUOR_WEB_SITE;
inline constexpr const char* kHomePage = QUOR_WEB_SITE "/";
inline constexpr const char* kSupportAddress = QUOR_SUPPORT_ADDRESS;

// The mail request to the makers' support, as handed to the shell: a form for the
// sender's name, country, phone and fax.
std::string SupportMail();
