#pragma once
// Arithmetic in GF(256) with the primitive polynomial x^8 + x^4 + x^3 + x^2 + 1 (0x11D), and
// polynomials over it, as the Reed-Solomon error correction uses them.

#include <cstddef>
#include <cstdint>
#include <vector>

class CQrcodeMath
{
public:
    // The logarithm of n (0 for n below 1; log of 1 is 0 as well).
    static int Log(int n);
    // 2 to the power n, n taken modulo 255.
    static int Exp(int n);
    // The product of a and b (0 to 255).
    static int Multiply(int a, int b);
    // The remainder of data * x^degree by the monic generator (degree + 1 coefficients, highest
    // first), right-aligned into out[0] to out[degree - 1]. Nothing is allocated.
    static void Remainder(const uint8_t *data, int count, const uint8_t *generator, int degree, uint8_t *out);
};

// A polynomial over GF(256), coefficients highest degree first, never with a leading zero.
class CQrcodePolynomial
{
public:
    // Drops the leading zero coefficients, then appends shift zero coefficients.
    CQrcodePolynomial(const std::vector<int> &coefficients, int shift);

    int Get(int index) const { return m_arrCoeff[size_t(index)]; }
    int GetLength() const { return int(m_arrCoeff.size()); }
    const std::vector<int> &Coefficients() const { return m_arrCoeff; }

    CQrcodePolynomial Multiply(const CQrcodePolynomial &other) const;
    // The remainder of the division by divisor.
    CQrcodePolynomial Mod(const CQrcodePolynomial &divisor) const;

private:
    std::vector<int> m_arrCoeff;
};
