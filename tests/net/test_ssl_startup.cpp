// TLS start-up: the process-wide context, its settings and failures, and the
// built-in Diffie-Hellman groups.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "ssl_startup.h"

#include "login_test_world.h"
#include "test_hooks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <openssl/bn.h>
#include <openssl/dh.h>
#include <openssl/ssl.h>
#include <sstream>

namespace {

// The TLS settings are process-wide. So each test gets a fresh temporary directory, and TearDown
// sets every material setter back to null and restores the default ciphers, keeping one test's
// settings out of the next.
class SslStartup : public ::testing::Test {
 protected:
  std::string dir;
  void SetUp() override
  {
    test_log_clear();
    dir = login_test::make_temp_dir();
  }
  void TearDown() override
  {
    ssl_set_certificate_file(nullptr);
    ssl_set_private_key_file(nullptr);
    ssl_set_certificate_chain_file(nullptr);
    ssl_set_static_certificate(nullptr);
    ssl_set_static_private_key(nullptr);
    ssl_set_verify_ca_file(nullptr);
    ssl_use_default_ciphers();
    login_test::remove_dir(dir);
  }
};

TEST_F(SslStartup, StartsWithoutAnyMaterialAndMakesANewContextEachTime)
{
  // init_ssl returns 1 on success, even when no certificate or key has been set.
  ASSERT_EQ(init_ssl(), 1);
  SSL_CTX *first = tesk_ssl_get_context();
  ASSERT_NE(first, nullptr);
  // The connection keeps the first context allocated, so a new context cannot appear at the same
  // address. The inequality then shows that a new context was really made.
  SSL *kept = SSL_new(first); // a connection keeps its context alive
  ASSERT_EQ(init_ssl(), 1);
  EXPECT_NE(tesk_ssl_get_context(), first);
  SSL_free(kept);
  // After a start-up with defaults, the test expects this cipher list, SSLv3 turned off and TLS
  // 1.2 as the lowest version.
  EXPECT_STREQ(tesk_ssl_get_cipher_list(), "DEFAULT:!kRSA");
  EXPECT_NE(SSL_CTX_get_options(tesk_ssl_get_context()) & SSL_OP_NO_SSLv3, 0u);
  EXPECT_EQ(SSL_CTX_get_min_proto_version(tesk_ssl_get_context()), TLS1_2_VERSION);
}

TEST_F(SslStartup, CipherListSetters)
{
  ssl_use_anonymous_ciphers();
  EXPECT_STREQ(tesk_ssl_get_cipher_list(), "aNULL:HIGH:@STRENGTH");
  ssl_use_high_ciphers();
  EXPECT_STREQ(tesk_ssl_get_cipher_list(), "HIGH:@STRENGTH");
  EXPECT_EQ(init_ssl(), 1);
}

TEST_F(SslStartup, LoadsServerMaterialFromFilesAndMemory)
{
  test_certificates::files f;
  ASSERT_TRUE(test_certificates::make(dir, "", &f));
  // The first start-up loads the chain, certificate and key from files.
  ssl_set_certificate_chain_file(f.ca_certificate.c_str());
  ssl_set_certificate_file(f.server_certificate.c_str());
  ssl_set_private_key_file(f.server_key.c_str());
  ASSERT_EQ(init_ssl(), 1);
  EXPECT_NE(SSL_CTX_get0_certificate(tesk_ssl_get_context()), nullptr);

  auto read = [](const std::string &path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  // The file settings are cleared so that the second start-up uses only the in-memory PEM text.
  // SSL_CTX_check_private_key confirms that the key matches the certificate.
  ssl_set_certificate_chain_file(nullptr);
  ssl_set_certificate_file(nullptr);
  ssl_set_private_key_file(nullptr);
  ssl_set_static_certificate(read(f.server_certificate).c_str());
  ssl_set_static_private_key(read(f.server_key).c_str());
  ASSERT_EQ(init_ssl(), 1);
  EXPECT_EQ(SSL_CTX_check_private_key(tesk_ssl_get_context()), 1);
}

// Why the CA file could not be loaded is kept for the terminal line, and
// cleared by a start-up that loads it.
TEST_F(SslStartup, KeepsWhyTheCaFileCouldNotBeLoaded)
{
  test_certificates::files f;
  ASSERT_TRUE(test_certificates::make(dir, "", &f));
  ssl_set_verify_ca_file((dir + "/missing.pem").c_str());
  ASSERT_EQ(init_ssl(), 1);  // trust fails closed; the start-up goes on
  EXPECT_STREQ(ssl_get_verify_ca_problem(), "no such file");
  ssl_set_verify_ca_file(f.ca_certificate.c_str());
  ASSERT_EQ(init_ssl(), 1);
  // A start-up that loads the CA file clears the stored problem to an empty string.
  EXPECT_STREQ(ssl_get_verify_ca_problem(), "");
}

TEST_F(SslStartup, FailuresNameTheFileAndAddTheLibraryText)
{
  std::string missing = dir + "/missing.pem";
  // Each case pairs one file setter with the error line expected when it names a missing file.
  // Each case is cleared after its run, so the cases do not combine.
  struct {
    void (*set)(const char *);
    std::string message;
  } cases[] = {
      {ssl_set_certificate_chain_file,
       "Error in init_ssl(), unable to load server certificate chain from file '" + missing + "'."},
      {ssl_set_certificate_file, "Error in init_ssl(), unable to load server certificate from file '" + missing + "'."},
      {ssl_set_private_key_file, "Error in init_ssl(), unable to load server private key from file '" + missing + "'."},
  };
  for (auto &c : cases) {
    test_log_clear();
    c.set(missing.c_str());
    EXPECT_EQ(init_ssl(), 0) << c.message;
    // At least two entries: the line that names the file, plus the library's own text.
    ASSERT_GE(test_log_entries().size(), 2u);
    EXPECT_TRUE(test_log_has(c.message, 1, 5));
    c.set(nullptr);
  }
  // Text that is not a certificate makes start-up fail and log this line.
  ssl_set_static_certificate("not a certificate");
  EXPECT_EQ(init_ssl(), 0);
  EXPECT_TRUE(test_log_has("Unable to read static certificate.", 1, 5));
}

TEST_F(SslStartup, TemporaryGroupsAreCachedAndShortOrOddLengthsWarn)
{
  // Asking twice for the same length returns the same object, so the groups are cached. Supported
  // lengths log nothing.
  DH *a = get_tmp_dh_callback(nullptr, 0, 2048);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(get_tmp_dh_callback(nullptr, 0, 2048), a);
  EXPECT_EQ(test_log_entries().size(), 0u);

  EXPECT_NE(get_tmp_dh_callback(nullptr, 0, 1024), nullptr);
  EXPECT_EQ(test_log_entries().size(), 0u);

  // A short length with the export flag set logs a warning but still returns a group of that size.
  DH *short_group = get_tmp_dh_callback(nullptr, 1, 768);
  ASSERT_NE(short_group, nullptr);
  EXPECT_EQ(DH_bits(short_group), 768);
  EXPECT_TRUE(test_log_has("Warning in get_tmp_dh_callback(), requested short key length  768, export 1.", 128, 5));

  // A length with no built-in group, such as 2000, gives null and a warning.
  EXPECT_EQ(get_tmp_dh_callback(nullptr, 0, 2000), nullptr);
  EXPECT_TRUE(test_log_has("Warning in get_tmp_dh_callback(), unsupported key length 2000, export 0.", 64, 5));
}

TEST_F(SslStartup, BuiltInGroupsAreSafePrimesWithGeneratorTwo)
{
  // Seven built-in groups, listed from the smallest.
  int expected_bits[] = {512, 768, 1024, 1536, 2048, 3072, 4096};
  ASSERT_EQ(tesk_ssl_dh_group_count(), 7);
  for (int i = 0; i < tesk_ssl_dh_group_count(); i++) {
    int size = 0, bits = 0;
    const unsigned char *prime = tesk_ssl_dh_group_prime(i, &size, &bits);
    ASSERT_NE(prime, nullptr);
    EXPECT_EQ(bits, expected_bits[i]);
    // Byte length times eight equals the bit count, so each prime fills all of its bytes.
    EXPECT_EQ(size * 8, bits);
    DH *dh = get_tmp_dh_callback(nullptr, 0, bits);
    ASSERT_NE(dh, nullptr);
    EXPECT_EQ(DH_bits(dh), bits);
    int codes = 0;
    // DH_check succeeds and reports no problem codes for the prime or the generator.
    ASSERT_EQ(DH_check(dh, &codes), 1);
    EXPECT_EQ(codes, 0) << bits << " bits";
    const BIGNUM *g = nullptr;
    DH_get0_pqg(dh, nullptr, nullptr, &g);
    EXPECT_TRUE(BN_is_word(g, 2));
  }
  // An index past the last group gives null, even with null output pointers.
  EXPECT_EQ(tesk_ssl_dh_group_prime(7, nullptr, nullptr), nullptr);
}

} // namespace
