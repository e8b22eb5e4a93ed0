# Medians over the rounds of times.txt, whose lines are "ROUND NAME SECONDS": the median of one
# command's times, and the median of the per-round ratios of two commands. ratio_digits
# (default 3) sets the ratios' decimals.
ratio() {
    awk -v a="$1" -v b="$2" -v digits="${ratio_digits:-3}" '
        $2 == a { x[$1] = $3 } $2 == b { y[$1] = $3 }
        END { n = 0; for (r in x) v[++n] = x[r] / y[r]
              for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
              printf "%." digits "f", n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2 }' times.txt
}
median() {
    awk -v a="$1" '
        $2 == a { v[++n] = $3 }
        END { for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
              printf "%.3f", n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2 }' times.txt
}
