#include "qrcode/qrcodemath.h"

#include <algorithm>
#include <array>

namespace {

// Exponent and logarithm tables of GF(256), built once at compile time. Exponent entry i is 2^i;
// from 8 on each entry is the XOR of entries i-4, i-5, i-6 and i-8 (reduction by 0x11D), so
// entry 255 is 1 again. Logarithm entry 2^i is i for i from 0 to 254; entry 0 stays 0.
struct GfTables
{
    std::array<int, 256> exp{};
    std::array<int, 256> log{};
};

constexpr GfTables makeGfTables()
{
    GfTables t;
    for (int i = 0; i < 8; ++i)
        t.exp[size_t(i)] = 1 << i;
    for (int i = 8; i < 256; ++i)
        t.exp[size_t(i)] = t.exp[size_t(i - 4)] ^ t.exp[size_t(i - 5)] ^ t.exp[size_t(i - 6)] ^ t.exp[size_t(i - 8)];
    for (int i = 0; i < 255; ++i)
        t.log[size_t(t.exp[size_t(i)])] = i;
    return t;
}

constexpr GfTables kGf = makeGfTables();
static_assert(kGf.exp[8] == 0x1D && kGf.exp[255] == 1, "GF(256) with 0x11D");

} // namespace

int CQrcodeMath::Log(int n)
{
    if (n < 1 || n > 255)
        return 0;
    return kGf.log[size_t(n)];
}

int CQrcodeMath::Exp(int n)
{
    n %= 255;
    if (n < 0)
        n += 255;
    return kGf.exp[size_t(n)];
}

int CQrcodeMath::Multiply(int a, int b)
{
    if (a == 0 || b == 0)
        return 0;
    const int e = kGf.log[size_t(a & 0xFF)] + kGf.log[size_t(b & 0xFF)];
    return kGf.exp[size_t(e >= 255 ? e - 255 : e)];
}

void CQrcodeMath::Remainder(const uint8_t *data, int count, const uint8_t *generator, int degree, uint8_t *out)
{
    if (degree <= 0)
        return;
    std::fill(out, out + degree, uint8_t(0));
    // Long division one data codeword at a time, the running remainder shifting left; the
    // leading coefficient of the generator is 1, so each step subtracts factor * generator.
    for (int k = 0; k < count; ++k) {
        const int factor = data[k] ^ out[0];
        std::copy(out + 1, out + degree, out);
        out[degree - 1] = 0;
        if (factor == 0)
            continue;
        const int logFactor = kGf.log[size_t(factor)];
        for (int i = 0; i < degree; ++i) {
            const int g = generator[i + 1];
            if (g != 0) {
                const int e = kGf.log[size_t(g)] + logFactor;
                out[i] ^= uint8_t(kGf.exp[size_t(e >= 255 ? e - 255 : e)]);
            }
        }
    }
}

CQrcodePolynomial::CQrcodePolynomial(const std::vector<int> &coefficients, int shift)
{
    size_t start = 0;
    while (start < coefficients.size() && coefficients[start] == 0)
        ++start;
    m_arrCoeff.assign(coefficients.begin() + std::ptrdiff_t(start), coefficients.end());
    m_arrCoeff.resize(m_arrCoeff.size() + size_t(shift > 0 ? shift : 0), 0);
}

CQrcodePolynomial CQrcodePolynomial::Multiply(const CQrcodePolynomial &other) const
{
    if (m_arrCoeff.empty() || other.m_arrCoeff.empty())
        return CQrcodePolynomial({}, 0);
    std::vector<int> product(m_arrCoeff.size() + other.m_arrCoeff.size() - 1, 0);
    for (size_t i = 0; i < m_arrCoeff.size(); ++i) {
        for (size_t j = 0; j < other.m_arrCoeff.size(); ++j) {
            // A zero factor contributes nothing (zero has no logarithm).
            if (m_arrCoeff[i] != 0 && other.m_arrCoeff[j] != 0)
                product[i + j] ^= CQrcodeMath::Exp(CQrcodeMath::Log(m_arrCoeff[i]) + CQrcodeMath::Log(other.m_arrCoeff[j]));
        }
    }
    return CQrcodePolynomial(product, 0);
}

CQrcodePolynomial CQrcodePolynomial::Mod(const CQrcodePolynomial &divisor) const
{
    if (divisor.m_arrCoeff.empty())
        return *this;
    CQrcodePolynomial rest = *this;
    // Subtract multiples of the divisor until the rest is shorter than it.
    while (rest.GetLength() >= divisor.GetLength()) {
        const int ratio = CQrcodeMath::Log(rest.m_arrCoeff[0]) - CQrcodeMath::Log(divisor.m_arrCoeff[0]);
        std::vector<int> next = rest.m_arrCoeff;
        for (size_t i = 0; i < divisor.m_arrCoeff.size(); ++i) {
            if (divisor.m_arrCoeff[i] != 0)
                next[i] ^= CQrcodeMath::Exp(CQrcodeMath::Log(divisor.m_arrCoeff[i]) + ratio);
        }
        rest = CQrcodePolynomial(next, 0);
    }
    return rest;
}
