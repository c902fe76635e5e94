/*
 * Computes the sine and cosine of a double by cutting the range of |x| into paths, chosen from the
 * high word of its bits. Tiny arguments are answered outright, moderate ones go straight to a
 * Taylor series or to a table of 128ths corrected by short polynomials, and those around pi/2 are
 * first turned into pi/2 - |x|. Larger ones are reduced to a remainder a + da and a quarter turn
 * count, which then picks sine or cosine and the sign. Values travel as a double plus a small
 * tail, so the order of the additions and the explicit fusing are part of the result: regrouping a
 * sum changes the last bits. The exported functions go through the dispatcher, which picks the
 * kernel copy that suits the processor.
 */
#include "Fusing.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

/* sin, cos and their table are from the GNU C Library, after IBM's Accurate Mathematical Library:

   Copyright (C) 2001-2022 Free Software Foundation, Inc.
   The GNU C Library is free software; you can redistribute it and/or modify it under the terms
   of the GNU Lesser General Public License as published by the Free Software Foundation;
   either version 2.1 of the License, or (at your option) any later version. */
namespace PortableMaths
{
    namespace
    {
        /** sin (i / 128) and cos (i / 128), each as a double and the remainder, in bits, for i from 0
            to 109: as far as the paths that take no reduction reach. */
        struct SinCosEntry
        {
            // Entries are filled by position and read back with std::bit_cast, so the order of the
            // four fields has to match the rows. The value meant is the sum of a double and its
            // tail, and the tail may have the opposite sign.
            std::uint64_t sin, sinTail, cos, cosTail;
        };

        // The row number is the angle in 128ths. The direct paths stop at high word 0x3feb6000,
        // which is 0.85546875 or 109.5 / 128, so an argument below it rounds to row 109 at most.
        // Raising that limit without adding rows would read past the end.
        constexpr SinCosEntry sinCosTable[] = {
            { 0x0000000000000000, 0x0000000000000000, 0x3ff0000000000000, 0x0000000000000000 },
            { 0x3f7fffeaaaaeeeef, 0xbc1e45e2ec67b77c, 0x3fefffc000155552, 0x3c8f4a01a0196dae },
            { 0x3f8fffaaaaeeeed5, 0xbc02ab639a9f0777, 0x3fefff000155549f, 0x3c828a28a03a5ef3 },
            { 0x3f97ff7001033255, 0x3bfefe2b51527336, 0x3feffdc006bff7e6, 0x3c8ae6dae86977bd },
            { 0x3f9ffeaaaeeee86f, 0xbc3cd406fb224ae2, 0x3feffc00155527d3, 0xbc83b54492d89b5b },
            { 0x3fa3feb2b12d45d5, 0x3c34ec54203d1c11, 0x3feff9c03414a7ba, 0x3c6991f4be6c59bf },
            { 0x3fa7fdc01032fba9, 0xbc4599bdf46e997a, 0x3feff7006bfdf99f, 0xbc78b3b560648d5f },
            { 0x3fabfc6d78586dac, 0x3c18e4fd03dbf236, 0x3feff3c0c8103a31, 0x3c74856dbddc0e66 },
            { 0x3faffaaaeeed4edb, 0xbc42d16d32684b69, 0x3feff0015549f4d3, 0x3c8328387b99426f },
            { 0x3fb1fc343d808bef, 0xbc5f3d32e6f3be4f, 0x3fefebc222a8ef9f, 0x3c57934934f54c77 },
            { 0x3fb3facb12d1755b, 0xbc5921915299468c, 0x3fefe7034129ef6f, 0xbc6cbf4337c96f97 },
            { 0x3fb5f911fd10b737, 0xbc50184f02be9102, 0x3fefe1c4c3c873eb, 0xbc35a9c9057c4a02 },
            { 0x3fb7f701032550e4, 0x3c3afc2d1800501a, 0x3fefdc06bf7e6b9b, 0x3c831902b535f8db },
            { 0x3fb9f4902d55d1f9, 0x3c52696d7eac1dc1, 0x3fefd5c94b43e000, 0xbc62e768cb4f92f9 },
            { 0x3fbbf1b78568391d, 0x3c5e91841dea4cc8, 0x3fefcf0c800e99b1, 0x3c6ea3d786d186ac },
            { 0x3fbdee6f16c1cce6, 0xbc450f8e2fb71673, 0x3fefc7d078d1bc88, 0x3c8075d2447db685 },
            { 0x3fbfeaaeee86ee36, 0xbc4afcb2bcc6f03b, 0x3fefc015527d5bd3, 0x3c8b68f35094efb8 },
            { 0x3fc0f3378ddd71d1, 0x3c6d8468724f0f9e, 0x3fefb7db2bfe0695, 0x3c821dadf4f65ab1 },
            { 0x3fc1f0d3d7afceaf, 0xbc66ef95099769a5, 0x3fefaf22263c4bd3, 0xbc552ace133a2769 },
            { 0x3fc2ee285e4ab88f, 0xbc6e4d0f05dee058, 0x3fefa5ea641c36f2, 0x3c404da6ed17cc7c },
            { 0x3fc3eb312c5d66cb, 0x3c647d666b66cb91, 0x3fef9c340a7cc428, 0x3c8c5b6b063b7462 },
            { 0x3fc4e7ea4dc5f27b, 0x3c5949db2ac072fc, 0x3fef91ff40374d01, 0xbc67d03f4d3a9e4c },
            { 0x3fc5e44fcfa126f3, 0xbc66f443063f89b6, 0x3fef874c2e1eecf6, 0xbc8c6514e1332b16 },
            { 0x3fc6e05dc05a4d4c, 0xbbd32c5c8b81c940, 0x3fef7c1afeffde24, 0xbc78f55bc47540b1 },
            { 0x3fc7dc102fbaf2b5, 0x3c45ab50e23c97c3, 0x3fef706bdf9ece1c, 0xbc8698c80c36dcb4 },
            { 0x3fc8d7632efaa944, 0xbc620fa262cbb953, 0x3fef643efeb82acd, 0x3c76b00ac1fe28ac },
            { 0x3fc9d252d0cec312, 0x3c59c43d80b1137d, 0x3fef57948cff6797, 0x3c6e3a0d3e03b1d5 },
            { 0x3fcaccdb297a0765, 0xbc59883b57d6cdeb, 0x3fef4a6cbd1e3a79, 0x3c813df0edaebb57 },
            { 0x3fcbc6f84edc6199, 0x3c69c1a56a7b0cab, 0x3fef3cc7c3b3d16e, 0xbc621a3ad28a3494 },
            { 0x3fccc0a6588289a3, 0xbc6868d09bc87c6b, 0x3fef2ea5d753ffed, 0x3c8cc4215f56d583 },
            { 0x3fcdb9e15fb5a5d0, 0xbc632e20d6cc6fc2, 0x3fef20073086649f, 0x3c7b940416c1984b },
            { 0x3fceb2a57f8ae5a3, 0xbc60be06af572ceb, 0x3fef10ec09c5873b, 0x3c8d9072762c1283 },
            { 0x3fcfaaeed4f31577, 0xbc615d88508e32b8, 0x3fef01549f7deea1, 0x3c8d3c1e99e5cafd },
            { 0x3fd0515cbf65155c, 0xbc79b8c29dfd8ec8, 0x3feef141300d2f26, 0xbc82aa1b08ded372 },
            { 0x3fd0cd00cef36436, 0xbc79fb0a0c93e2b5, 0x3feee0b1fbc0f11c, 0xbc4bfd2380bbc3b1 },
            { 0x3fd14861aa94ddeb, 0xbc6be881b5b615a4, 0x3feecfa744d5efa1, 0xbc556d0a4af541d0 },
            { 0x3fd1c37d64c6b876, 0x3c746076fe0dcff5, 0x3feebe214f76efa8, 0xbc802f9f12ba543e },
            { 0x3fd23e52111aaf36, 0xbc74f080334eff18, 0x3feeac2061bbaf4f, 0x3c62c1d53e94658d },
            { 0x3fd2b8ddc43eb49f, 0x3c61553899f2d807, 0x3fee99a4c3a7cd83, 0xbc82264b1bc53ce8 },
            { 0x3fd3331e94049f87, 0x3c7e0cb6b40c302c, 0x3fee86aebf29a9ed, 0x3c89397afdbb58a7 },
            { 0x3fd3ad129769d3d8, 0x3c003d5504878398, 0x3fee733ea0193d40, 0xbc86428b3546ce13 },
            { 0x3fd426b7e69ee697, 0xbc7f09c75705c59f, 0x3fee5f54b436e9d0, 0x3c87eb0fd02fc8bc },
            { 0x3fd4a00c9b0f3d20, 0x3c7823ba6bb08ead, 0x3fee4af14b2a449c, 0xbc868ca02e8a6833 },
            { 0x3fd5190ecf68a77a, 0x3c7b357155eef0f3, 0x3fee3614b680d6a5, 0xbc727793aa015237 },
            { 0x3fd591bc9fa2f597, 0x3c67c74bac3fe0cb, 0x3fee20bf49acd6c1, 0xbc5660aec7ef636c },
            { 0x3fd60a1429078775, 0x3c5b1fd80ba89133, 0x3fee0af15a03dbce, 0x3c5fe8e702771ae6 },
            { 0x3fd682138a38d7f7, 0xbc7d889202444aad, 0x3fedf4ab3ebd875e, 0xbc8e2d8a7e6736c4 },
            { 0x3fd6f9b8e33a0255, 0x3c742bc14ee9da0d, 0x3feddded50f228d6, 0xbc6e80c8d42ba2bf },
            { 0x3fd7710255764214, 0xbc66ead7314bb6ce, 0x3fedc6b7eb995912, 0x3c54b364776dcd35 },
            { 0x3fd7e7ee03c86d4e, 0xbc7b63bcdabf5af2, 0x3fedaf0b6b888e83, 0x3c8a249e2b5e5cea },
            { 0x3fd85e7a12826949, 0x3c78a40e9b5face0, 0x3fed96e82f71a9dc, 0x3c8ff61bd5d2039d },
            { 0x3fd8d4a4a774992f, 0x3c744a02ea766326, 0x3fed7e4e97e17b4a, 0xbc63b770352bed94 },
            { 0x3fd94a6be9f546c5, 0xbc769ce13e683f58, 0x3fed653f073e4040, 0xbc876236434bec37 },
            { 0x3fd9bfce02e80510, 0x3c709e39a320b0a4, 0x3fed4bb9e1c619e0, 0x3c8f34bb77858f61 },
            { 0x3fda34c91cc50cca, 0xbc5a310e3b50cecd, 0x3fed31bf8d8d7c06, 0x3c7e60dd3089cbdd },
            { 0x3fdaa95b63a09277, 0xbc66293eb13c0381, 0x3fed1750727d94f0, 0x3c80d52b1ec1a48e },
            { 0x3fdb1d8305321617, 0xbc7ae242cb99f519, 0x3fecfc6cfa52ad9f, 0x3c88b5b5508f2a0d },
            { 0x3fdb913e30dbac43, 0xbc7e38ad2f6c3ff1, 0x3fece115909a82e5, 0x3c81f139bb31109a },
            { 0x3fdc048b17b140a3, 0x3c619fe6757e9fa7, 0x3fecc54aa2b2972e, 0x3c64ee162ba83a98 },
            { 0x3fdc7767ec7fd19e, 0xbc5eb14d1a3d5826, 0x3feca90c9fc67d0b, 0xbc646a81485e3462 },
            { 0x3fdce9d2e3d4a51f, 0xbc62fc8a12dae298, 0x3fec8c5bf8ce1a84, 0x3c7ab3d1a1590123 },
            { 0x3fdd5bca34047661, 0x3c728a44a75fc29c, 0x3fec6f39208be53b, 0xbc8741dbfbaadb42 },
            { 0x3fddcd4c15329c9a, 0x3c70d4c6e171fd9a, 0x3fec51a48b8b175e, 0xbc61bbb43b9aa880 },
            { 0x3fde3e56c1582a69, 0xbc50a4821099f88f, 0x3fec339eb01ddd81, 0xbc8caaf5ee82c5c0 },
            { 0x3fdeaee8744b05f0, 0xbc5789b43c9b027d, 0x3fec1528065b7d50, 0xbc8892111312e828 },
            { 0x3fdf1eff6bc4f97b, 0x3c717212f8a7525c, 0x3febf641081e7536, 0x3c8b7bd71628a9a1 },
            { 0x3fdf8e99e76abc97, 0x3c59d950af2d00a3, 0x3febd6ea310294f5, 0x3c731bbcc88c109d },
            { 0x3fdffdb628d2f57a, 0x3c6f4a992e905b6a, 0x3febb723fe630f32, 0x3c772bd2452d0a39 },
            { 0x3fe0362939c69955, 0xbc82d8cd78397b01, 0x3feb96eeef58840e, 0x3c545a3cc78fade0 },
            { 0x3fe06d3686946e5b, 0x3c83f5ae4538ff1b, 0x3feb764b84b704c2, 0xbc8f5848c21b389b },
            { 0x3fe0a4021e9e1001, 0xbc86f643a13914f6, 0x3feb553a410c104e, 0x3c58ff7947027a16 },
            { 0x3fe0da8b26b5672e, 0xbc8a58def0bee909, 0x3feb33bba89c8948, 0x3c8ea6a51d1f6ca9 },
            { 0x3fe110d0c4b69c3b, 0x3c8d918998809981, 0x3feb11d04162a4c6, 0x3c71dd561efbc0c2 },
            { 0x3fe146d21f8b7f82, 0x3c7bf9535e2739a8, 0x3feaef78930bd275, 0xbc7f836279746f94 },
            { 0x3fe17c8e5f2eedb0, 0x3c635e57102e2488, 0x3feaccb526f69de5, 0x3c88fb6a8dd6b6cc },
            { 0x3fe1b204acb02fdd, 0xbc5f190c70cbb5ff, 0x3feaa98688308913, 0xbc0b83d607cd5070 },
            { 0x3fe1e7343236574c, 0x3c722a3fa4f41d5a, 0x3fea85ed4373e02d, 0x3c69be06385ec792 },
            { 0x3fe21c1c1b0394cf, 0x3c5e5b324b23aa31, 0x3fea61e9e72586af, 0x3c858330e2fd453f },
            { 0x3fe250bb93788bbb, 0x3c7ea3d02457bcce, 0x3fea3d7d0352bdcf, 0xbc868dbaeca19669 },
            { 0x3fe28511c917a067, 0xbc801df1d9a16b70, 0x3fea18a729aee445, 0x3c395e25736c0358 },
            { 0x3fe2b91dea88421e, 0xbc8fa371db216ab0, 0x3fe9f368ed912f85, 0xbc81d200c5791606 },
            { 0x3fe2ecdf279a3082, 0x3c8d3557e0e7e37e, 0x3fe9cdc2e3f25e5c, 0x3c83f99112993f62 },
            { 0x3fe32054b148bc4f, 0x3c8f6b42095a135b, 0x3fe9a7b5a36a6514, 0x3c8722cfcc9fa7a9 },
            { 0x3fe3537db9be0367, 0x3c6b327e7af040f0, 0x3fe98141c42e1310, 0x3c8d1ff80488f08d },
            { 0x3fe386597456282b, 0xbc710fada93b07a8, 0x3fe95a67e00cb1fd, 0xbc80befda21f862d },
            { 0x3fe3b8e715a2840a, 0xbc797653a7d2f07b, 0x3fe93328926d9e92, 0xbc8bb77003600cda },
            { 0x3fe3eb25d36cd53a, 0xbc5be570e1570fc0, 0x3fe90b84784ddaf7, 0xbc70feb10ab93b87 },
            { 0x3fe41d14e4ba6790, 0x3c84608fd287ecf5, 0x3fe8e37c303d9ad1, 0xbc6463a4b53d4bf8 },
            { 0x3fe44eb381cf386b, 0xbc83ed6c1e6a5505, 0x3fe8bb105a5dc900, 0x3c8863e03e9474c1 },
            { 0x3fe48000e431159f, 0xbc8b194a7463ed10, 0x3fe89241985d871f, 0x3c8c48d9c413ed84 },
            { 0x3fe4b0fc46aab761, 0x3c20da05738cc59a, 0x3fe869108d77a6c6, 0x3c7338ffe2bfe9dd },
            { 0x3fe4e1a4e54ed51b, 0xbc8a492f89b7c76a, 0x3fe83f7dde701ca0, 0xbc4152cf609bc6e8 },
            { 0x3fe511f9fd7b351c, 0xbc85c0e861c48831, 0x3fe8158a31916d5d, 0xbc6de8b90b8228de },
            { 0x3fe541facddbb724, 0x3c7232c28520d391, 0x3fe7eb362eaa1488, 0x3c5a1d65a4a5959f },
            { 0x3fe571a6966d59b3, 0x3c5c843b4d0fb198, 0x3fe7c0827f09e54f, 0xbc6c73d6d72aee68 },
            { 0x3fe5a0fc98813a12, 0xbc8d82e2b7d4227b, 0x3fe7956fcd7f6543, 0xbc8ab276e9d45ae4 },
            { 0x3fe5cffc16bf8f0d, 0x3c896cb370eb578a, 0x3fe769fec655211f, 0xbc6827d5cf8c68c5 },
            { 0x3fe5fea4552a9e57, 0x3c80b6cef7ee20b7, 0x3fe73e30174efba1, 0xbc65d3ae3d94ad5f },
            { 0x3fe62cf49921ac79, 0xbc8edd9855b6241a, 0x3fe712046fa77678, 0x3c8425b0a5029c81 },
            { 0x3fe65aec2963e755, 0x3c8126f96b71053c, 0x3fe6e57c800cf55e, 0x3c860286dedbd0a6 },
            { 0x3fe6888a4e134b2f, 0xbc86b7d37644d5e6, 0x3fe6b898fa9efb5d, 0x3c715ac786ccf4b2 },
            { 0x3fe6b5ce50b7821a, 0xbc65d5158f702e0f, 0x3fe68b5a92eb6253, 0xbc89a91ad985f89c },
            { 0x3fe6e2b77c40bde1, 0xbc70e729857fad53, 0x3fe65dc1fdeb8cba, 0xbc597c1b47337c77 },
            { 0x3fe70f451d0a8c40, 0x3c697ede3885770d, 0x3fe62fcff20191c7, 0x3c6d9143895756ef },
            { 0x3fe73b7680dea578, 0xbc72248306dc12a2, 0x3fe6018526f563df, 0x3c846ca5e0e432d0 },
            { 0x3fe7674af6f7b524, 0x3c7e9d3f94ac84a8, 0x3fe5d2e255f1f17a, 0x3c80314104c8892b },
            { 0x3fe792c1d0041d52, 0xbc8abf05eeb354eb, 0x3fe5a3e839824077, 0x3c8428aa2759be62 },
            { 0x3fe7bdda5e28b3c2, 0x3c4ad1197ccd0393, 0x3fe574978d8e83f2, 0x3c8f4714af282d23 },
            { 0x3fe7e893f5037959, 0x3c80eefbaa650c4c, 0x3fe544f10f592ca5, 0xbc8e7ae8e6c7a62f },
            { 0x3fe812ede9ae4ba4, 0xbc87830adf402dda, 0x3fe514f57d7bf3da, 0x3c747a108073c259 },
        };

        // pi / 2 as a double, and what pi / 2 is beyond it.
        constexpr double halfPi = 0x1.921FB54442D18p0, halfPiTail = 0x1.1A62633145C07p-54;

        /** The table's entry nearest to x, which is left as the distance to it. */
        const SinCosEntry& nearestEntry (double& x) noexcept
        {
            // Adding 1.5 2^45 rounds to a multiple of 1/128, the index in the low bits.
            constexpr double shift = 0x1.8p45;
            // Between 2^45 and 2^46 doubles are 2^-7 apart, so this addition itself does the
            // rounding to a 128th. With x = 0.3, 0.3 * 128 = 38.4 and u holds shift + 38/128.
            const auto u = shift + std::abs (x);
            // Subtracting shift again gives the table angle, and x becomes the signed distance
            // from it, at most 1/256 either way: 0.3 - 0.296875 = 0.003125. The sign of the
            // original x is lost here, so callers deal with it beforehand. A compiler allowed to
            // simplify (u - shift) would undo the rounding.
            x = std::abs (x) - (u - shift);
            // The low 32 bits of shift are zero, so the cast leaves just the count of 128ths, 38
            // in the example. There is no bounds check: |x| has to be below 0.855469 on entry.
            return sinCosTable[(std::uint32_t) std::bit_cast<std::uint64_t> (u)];
        }

        // Near a table point: sin's odd polynomial from x^3, cos's even one from x^2.
        constexpr double sn3 = -0x1.5555555555515p-3, sn5 = 0x1.11110e829872fp-7;
        // The signs are those of 1 - cos (x), that is x^2/2 - x^4/24 + x^6/720 nearly, which is
        // why the sums below take c away instead of adding it.
        constexpr double cs2 = 0x1p-1, cs4 = -0x1.5555555555535p-5, cs6 = 0x1.6c16bedd9e239p-10;

        /** cos (x + dx), |x| below 0.855469, dx a tail (glibc's do_cos). */
        template <typename Fused> [[gnu::always_inline]] inline double cosNear (double x, double dx) noexcept
        {
            // The lookup works on |x|, and cos (x + dx) = cos (|x| - dx) for negative x, so the
            // tail has to change sign with it. This must come before nearestEntry, which
            // overwrites x.
            if (x < 0.0)
                dx = -dx;
            const auto& entry = nearestEntry (x);
            // The distance is small by now, so the tail can be added to it with far less loss than
            // it would have suffered against the full x.
            x += dx;
            const auto sn = std::bit_cast<double> (entry.sin), ssn = std::bit_cast<double> (entry.sinTail);
            const auto cs = std::bit_cast<double> (entry.cos), ccs = std::bit_cast<double> (entry.cosTail);

            // With t the distance, s is sin (t) and c is 1 - cos (t). For x = 0.3, t = 0.003125, s
            // is about 0.003125 and c about 0.00000488.
            const auto xx = x * x;
            const auto s = Fused::fused (x * xx, Fused::fused (xx, sn5, sn3), x);
            const auto c = xx * Fused::fused (xx, Fused::fused (xx, cs6, cs4), cs2);
            // The addition formula, cos (table angle + t) = cs - s sn - c cs, with the table's
            // tails joined in. The smallest terms go innermost and the large s sn last, so that
            // their low bits survive. For 0.3: 0.956255 - 0.0000047 - 0.000914 = 0.955336.
            const auto cor = Fused::fused (-s, sn, Fused::fused (-c, cs, Fused::fused (-s, ssn, ccs)));
            return cs + cor;
        }

        /** sin (x + dx), |x| below 0.855469, dx a tail (glibc's do_sin). */
        template <typename Fused> [[gnu::always_inline]] inline double sinNear (double x, double dx) noexcept
        {
            // Below 0.126 Taylor's series alone.
            constexpr double taylorBelow = 0x1.020c49ba5e354p-3;
            constexpr double s1 = -0x1.5555555555555p-3, s2 = 0x1.1111111110ECEp-7, s3 = -0x1.A01A019DB08B8p-13;
            constexpr double s4 = 0x1.71DE27B9A7ED9p-19, s5 = -0x1.ADDFFC2FCDF59p-26;

            if (std::abs (x) < taylorBelow)
            {
                const auto xx = x * x;
                const auto p = Fused::fused (xx, Fused::fused (xx, Fused::fused (xx, Fused::fused (xx, s5, s4), s3), s2), s1);
                // With the tail, sin (x + dx) is close to x + p x^3 + dx (1 - x^2/2): the -(0.5 *
                // dx) term multiplied by xx supplies the last part. The leading x is added last,
                // so the correction is rounded into it once. An argument of either sign works, as
                // no table is involved.
                return x + Fused::fused (Fused::fused (p, x, -(0.5 * dx)), xx, dx);
            }

            // Kept for the copysign at the end, because nearestEntry replaces x with a distance
            // whose sign says nothing about the argument's.
            const auto sign = x;
            // As sin (x + dx) = -sin (|x| - dx) for negative x, the tail is turned here and the
            // result's sign restored at the end. Zero was already taken by the series above.
            if (x <= 0.0)
                dx = -dx;
            const auto& entry = nearestEntry (x);
            const auto sn = std::bit_cast<double> (entry.sin), ssn = std::bit_cast<double> (entry.sinTail);
            const auto cs = std::bit_cast<double> (entry.cos), ccs = std::bit_cast<double> (entry.cosTail);

            const auto xx = x * x;
            // Unlike cosNear, the tail stays apart from x and enters with the small cubic term. It
            // also enters c, since 1 - cos (x + dx) is about x^2/2 + x dx.
            const auto s = x + Fused::fused (x * xx, Fused::fused (xx, sn5, sn3), dx);
            const auto c = Fused::fused (x, dx, xx * Fused::fused (xx, Fused::fused (xx, cs6, cs4), cs2));
            // The addition formula for the sine, sn + s cs - c sn, again from the smallest terms
            // outwards. At |x| of 0.126 or more the sum is positive, so copysign alone settles the
            // sign.
            const auto cor = Fused::fused (s, cs, Fused::fused (-c, sn, Fused::fused (s, ccs, ssn)));
            return std::copysign (sn + cor, sign);
        }

        /** x - n pi/2 as a + da, |a| up to pi/4, for |x| below 105414350; returns n mod 4. */
        template <typename Fused> [[gnu::always_inline]] inline int reduce (double x, double& a, double& da) noexcept
        {
            constexpr double twoOverPi = 0x1.45F306DC9C883p-1;
            constexpr double shift = 0x1.8p52;   // rounds to an integer, n in the low bits
            // pi/2 in four parts, the first three with their low bits clear.
            constexpr double mp1 = 0x1.921FB58000000p0, mp2 = -0x1.DDE973C000000p-27;
            constexpr double pp3 = -0x1.CB3B398000000p-55, pp4 = -0x1.d747f23e32ed7p-83;

            // Near 2^52 doubles are 1 apart, so t holds shift + n with n the integer nearest to x
            // * 2/pi. For x = 3 the product is about 1.91 and n is 2. Up to the limit on x, n
            // stays within about 2^26.
            const auto t = Fused::fused (x, twoOverPi, shift);
            const auto xn = t - shift;
            // The two leading parts of pi/2 go first, where nearly everything cancels. The finer
            // parts follow once the remainder is small enough to show them: for x = 3 it ends near
            // 3 - pi = -0.14159.
            const auto y = Fused::fused (-xn, mp2, Fused::fused (-xn, mp1, x));
            const auto t2 = Fused::fused (-xn, pp3, y);
            // What rounding t2 lost: y - t2 is the amount actually taken off, and the fused step
            // compares it with xn * pp3. The same is done for pp4 below, and the two losses add up
            // to the tail da.
            auto db = Fused::fused (-xn, pp3, y - t2);
            const auto b = Fused::fused (-xn, pp4, t2);
            db += Fused::fused (-xn, pp4, t2 - b);
            a = b;
            da = db;
            // The low bits of shift are zero, so the last two bits of t are those of n, also for
            // negative n: x = -3 gives n = -2, which masks to 2, the same quadrant as +2.
            return (int) (std::bit_cast<std::uint64_t> (t) & 3);
        }

        /** x - n pi/2 as a + da, |a| up to pi/4, for any finite x, with 2/pi's bits taken 24 at a
            time (glibc's __branred, whose build fuses nothing); returns n mod 4. */
        int reduceLarge (double x, double& a, double& da) noexcept
        {
            // 2/pi in base 2^24.
            constexpr double twoOverPiDigits[] = {
                10680707.0, 7228996.0,  1387004.0,  2578385.0,  16069853.0, 12639074.0, 9804092.0,  4427841.0,  16666979.0, 11263675.0,
                12935607.0, 2387514.0,  4345298.0,  14681673.0, 3074569.0,  13734428.0, 16653803.0, 1880361.0,  10960616.0, 8533493.0,
                3062596.0,  8710556.0,  7349940.0,  6258241.0,  3772886.0,  3769171.0,  3798172.0,  8675211.0,  12450088.0, 3874808.0,
                9961438.0,  366607.0,   15675153.0, 9132554.0,  7151469.0,  3571407.0,  2607881.0,  12013382.0, 4155038.0,  6285869.0,
                7677882.0,  13102053.0, 15825725.0, 473591.0,   9065106.0,  15363067.0, 6271263.0,  9264392.0,  5636912.0,  4652155.0,
                7056368.0,  13614112.0, 10155062.0, 1944035.0,  9527646.0,  15080200.0, 6658437.0,  6231200.0,  6832269.0,  16767104.0,
                5075751.0,  3212806.0,  1398474.0,  7579849.0,  6349435.0,  12618859.0, 4703257.0,  12806093.0, 14477321.0, 2786137.0,
                12875403.0, 9837734.0,  14528324.0, 13719321.0, 343717.0
            };
            constexpr double split = 0x1p27 + 1.0;   // splits a double into two of 26 bits
            constexpr double shift = 0x1.8p52, wideShift = 0x1.8p54;
            // These two add up to halfPi exactly, and halfPiTail supplies what lies beyond. The
            // parts in reduce are cut differently, with pp3 and pp4 to continue them, so the two
            // sets cannot be exchanged.
            constexpr double mp1 = 0x1.921FB58000000p0, mp2 = -0x1.DDE9740000000p-27;   // pi/2 in two parts

            struct Part
            {
                double sum, b, bb;
            };

            // x2/pi for one half of x: the whole quarter turns in sum, the fraction as b + bb.
            const auto reducePart = [&] (double xi)
            {
                // The biased exponent of this half, after the scaling by 2^-600. A half that is
                // zero gives 0 here, and the clamp below then starts it at the first digit.
                auto k = (int) ((std::bit_cast<std::uint64_t> (xi) >> 52) & 2047);
                // The digits before k would add just multiples of 4 quarter turns, which change
                // nothing, because a half has no more than 26 significant bits. For x = 2^100 the
                // scaled exponent field is 523, and (523 - 450) / 24 = 3, so digits 3 to 8 are
                // used.
                k = std::max ((k - 450) / 24, 0);
                // The power 2^576 gives back the 2^600 taken from x, less the 2^-24 that belongs
                // to the first digit. Subtracting k * 24 in the exponent field divides by 2^24 for
                // each skipped digit, so k = 3 leaves 2^504.
                auto scale = std::bit_cast<double> (std::bit_cast<std::uint64_t> (0x1p576) - ((std::uint64_t) (k * 24) << 52));

                double r[6];
                for (int i = 0; i < 6; ++i)
                {
                    // A half of 26 bits times a digit of 24 fits in a double's 53, so these
                    // products are exact. Passing an unsplit x would break that.
                    r[i] = xi * twoOverPiDigits[k + i] * scale;
                    scale *= 0x1p-24;
                }
                Part part { 0.0, 0.0, 0.0 };
                // Takes the nearest whole number of quarter turns out of the three largest
                // products. The first stays below 2^51, within reach of shift, and the other three
                // products are below 2^-21, too small to hold a whole one.
                for (int i = 0; i < 3; ++i)
                {
                    const auto s = (r[i] + shift) - shift;
                    part.sum += s;
                    r[i] -= s;
                }
                // Added from the smallest up, to lose as little as possible; bb then retraces the
                // sum from the largest down to collect what rounding dropped.
                auto t = 0.0;
                for (int i = 5; i >= 0; --i)
                    t += r[i];
                auto bb = (((((r[0] - t) + r[1]) + r[2]) + r[3]) + r[4]) + r[5];
                // Three fractions of up to a half each can add up to more than a half, so a whole
                // quarter turn may have to be moved into sum once more.
                auto s = (t + shift) - shift;
                part.sum += s;
                t -= s;
                part.b = t + bb;
                part.bb = (t - part.b) + bb;
                // Near 2^54 doubles are 4 apart, so s is sum rounded to a multiple of 4. Removing
                // those full turns leaves at most 2 in magnitude, which keeps the later conversion
                // to int in range.
                s = (part.sum + wideShift) - wideShift;
                part.sum -= s;
                return part;
            };

            // Without this, multiplying by split would overflow for the largest finite x. The
            // factor is made up for in reducePart's scale, so the two have to change together.
            x *= 0x1p-600;
            auto t = x * split;
            const auto x1 = t - (t - x);
            // The reduction is linear in x, so the high and low halves are reduced on their own,
            // each picking its digits from its own exponent, and their fractions joined
            // afterwards.
            const auto first = reducePart (x1), second = reducePart (x - x1);

            auto sum = first.sum + second.sum;
            auto b = first.b + second.b;
            // The rounding error of first.b + second.b. It is exact only when the larger term is
            // the one b is subtracted from first, hence the comparison.
            auto bb = std::abs (first.b) > std::abs (second.b) ? (first.b - b) + second.b : (second.b - b) + first.b;
            // Two fractions of up to a half can add up to nearly 1 in magnitude. Shifting by one
            // quarter turn keeps the remainder within pi/4: 0.3 + 0.4 = 0.7 becomes -0.3, with sum
            // one higher.
            if (b > 0.5)
            {
                b -= 1.0;
                sum += 1.0;
            }
            else if (b < -0.5)
            {
                b += 1.0;
                sum -= 1.0;
            }
            // Gathers the fraction of a quarter turn into s, with t as the part that did not fit.
            auto s = b + (bb + first.bb + second.bb);
            t = ((b - s) + bb) + (first.bb + second.bb);
            b = s * split;
            const auto t1 = b - (b - s);
            const auto t2 = s - t1;
            b = s * halfPi;
            // Turns the fraction into radians. s is split so that its partial products with mp1
            // and mp2 are exact and, set against the rounded b, yield that product's error. The
            // smaller terms bring in halfPiTail and the leftover t.
            bb = (((t1 * mp1 - b) + t1 * mp2) + t2 * mp1) + (t2 * mp2 + s * halfPiTail + t * halfPi);
            s = b + bb;
            a = s;
            da = (b - s) + bb;
            // sum is a small whole number by now and may be negative. The mask still gives the
            // quadrant, as -1 becomes 3.
            return ((int) sum) & 3;
        }

        /** sin (x) from quarter turn n on: sin, cos, -sin or -cos of the rest, a + da. */
        template <typename Fused> [[gnu::always_inline]] inline double sinOfQuarter (double a, double da, int n) noexcept
        {
            // Odd quarter turns exchange sine and cosine, and bit 1 of n flips the sign. For sin
            // (3), n = 2 and a = -0.14159, so the result is -sin (-0.14159) = 0.14112. Bits of n
            // above these two are ignored, so callers may pass n + 1 without masking.
            const auto value = (n & 1) != 0 ? cosNear<Fused> (a, da) : sinNear<Fused> (a, da);
            return (n & 2) != 0 ? -value : value;
        }

        // The high words of |x| where the paths change: 2^-26, 0.855469, 2.426265, 105414350, and
        // infinity.
        constexpr std::uint32_t sinTinyBelow = 0x3e500000, cosTinyBelow = 0x3e400000, nearBelow = 0x3feb6000;
        constexpr std::uint32_t quarterBelow = 0x400368fd, reducedBelow = 0x419921FB, finiteBelow = 0x7ff00000;

        std::uint32_t highWordOfMagnitude (double x) noexcept
        {
            // With the sign bit masked off, these words sort as the magnitudes do, so one integer
            // comparison picks a path. Infinities and NaNs come out at 0x7ff00000 or above.
            return (std::uint32_t) (std::bit_cast<std::uint64_t> (x) >> 32) & 0x7fffffff;
        }

        /** The sine (glibc's __sin). */
        struct Sine
        {
            // The tests run from small to large and rely on that order, as each assumes the
            // earlier limits were passed. Returning x itself for tiny arguments also keeps the
            // sign of a negative zero.
            template <typename Fused> [[gnu::always_inline]] static double of (double x) noexcept
            {
                const auto k = highWordOfMagnitude (x);
                if (k < sinTinyBelow)
                    return x;
                if (k < nearBelow)
                    return sinNear<Fused> (x, 0.0);
                // Uses sin |x| = cos (pi/2 - |x|). The subtraction is exact in this range, so
                // halfPiTail is the whole tail. The cosine is positive here and copysign gives
                // back the sign: x = -1 becomes cos (0.5708) = 0.8415, then -0.8415.
                if (k < quarterBelow)
                    return std::copysign (cosNear<Fused> (halfPi - std::abs (x), halfPiTail), x);
                // Infinity over itself is a NaN, and a NaN stays one. It has to come before the
                // reductions, which assume a finite x.
                if (k >= finiteBelow)
                    return x / x;

                double a, da;
                const auto n = k < reducedBelow ? reduce<Fused> (x, a, da) : reduceLarge (x, a, da);
                return sinOfQuarter<Fused> (a, da, n);
            }
        };

        /** The cosine (glibc's __cos). */
        struct Cosine
        {
            // Follows the same ladder as the sine, but needs no sign from x, since the cosine is
            // even.
            template <typename Fused> [[gnu::always_inline]] static double of (double x) noexcept
            {
                const auto k = highWordOfMagnitude (x);
                if (k < cosTinyBelow)
                    return 1.0;
                if (k < nearBelow)
                    return cosNear<Fused> (x, 0.0);
                if (k < quarterBelow)
                {
                    // pi/2 - |x| as a + da.
                    const auto y = halfPi - std::abs (x);
                    // The tail is folded in and split off again because y can be tiny or zero,
                    // when halfPiTail carries the answer. For x equal to halfPi, y is 0 and the
                    // result is halfPiTail, about 6.1e-17. Past pi/2, a is negative and so is the
                    // sine, as the cosine requires.
                    const auto a = y + halfPiTail;
                    return sinNear<Fused> (a, (y - a) + halfPiTail);
                }
                if (k >= finiteBelow)
                    return x / x;

                double a, da;
                const auto n = k < reducedBelow ? reduce<Fused> (x, a, da) : reduceLarge (x, a, da);
                // cos (x) = sin (x + pi/2), so one more quarter turn reuses the sine's selection.
                // For x = 3, n + 1 = 3 gives -cos (-0.14159) = -0.98999.
                return sinOfQuarter<Fused> (a, da, n + 1);
            }
        };
    }

    // Both kernel copies give the same bits, so the processor affects the speed and not the
    // result. reduceLarge takes no Fused argument and is shared by the two.
    double sin (double x) noexcept
    {
        return detail::dispatched<Sine> (x);
    }

    double cos (double x) noexcept
    {
        return detail::dispatched<Cosine> (x);
    }
}
