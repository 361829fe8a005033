#pragma once
// The key pair of the tests: the build's default public key is its public half, so
// information files the tests sign with the secret half are accepted. Never ship a program
// built with this key (the README says how a publisher sets their own).
namespace testsupport {
inline constexpr const char* kUpdateTestPublicKey =
    "c2cc5aaa4bb10fcc083a2e3e263fbfc3a3c36a1afc9c5a80bb5fa867f78367f5";
inline constexpr const char* kUpdateTestSecretKey =
    "a6af8a2db959e860753dc03b40185f8f7ad9fb703495a20ae56ac576da90c1f6"
    "c2cc5aaa4bb10fcc083a2e3e263fbfc3a3c36a1afc9c5a80bb5fa867f78367f5";
// A second pair, for what another key signs: made once, so no test waits on gathering
// randomness for a fresh one.
inline constexpr const char* kOtherTestSecretKey =
    "b67b22655044583550439bcf0d50c99acb706e3d9cdca754721392ffca57d4a9"
    "509b6a7337246e3e37b72b2d498955c27494f2ffd31ce0004c0598ad5fe9f30f";
} // namespace testsupport
