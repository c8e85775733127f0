#include "DeviceAppName.h"

#include <gtest/gtest.h>

namespace {

struct NameCase {
    QByteArray appNameW;
    QString expected;
};

class DeviceAppNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(DeviceAppNameTest, TakesEveryOtherCharacter)
{
    EXPECT_EQ(gangway::deviceAppName(GetParam().appNameW), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, DeviceAppNameTest,
    testing::Values(NameCase{"T_i_d_e_w_i_n_d_e_r_", QStringLiteral("Tidewinder")},
                    NameCase{"T i d e w i n d e r ", QStringLiteral("Tidewinder")},
                    // Without fillers the installer cannot tell: every other character is taken.
                    NameCase{"Tidewinder", QStringLiteral("Tdwne")}, NameCase{"Tidewinde", QStringLiteral("Tdwn")},
                    NameCase{"T", QString()}, NameCase{"", QString()},
                    // Longer names are cut at 19 characters.
                    NameCase{"A_b_c_d_e_f_g_h_i_j_k_l_m_n_o_p_q_r_s_", QStringLiteral("Abcdefghijklmnopqrs")},
                    NameCase{"A_b_c_d_e_f_g_h_i_j_k_l_m_n_o_p_q_r_s_t_u_v_w_", QStringLiteral("Abcdefghijklmnopqrs")},
                    // Bytes above 0x7F are Latin-1 characters.
                    NameCase{"Z_\xE9_\xFF_", QStringLiteral(u"Z\u00E9\u00FF")}));

} // namespace
