"""Small statistics for the lab's rates."""
import math

Z90 = 1.6449  # the normal quantile of a two-sided 90 % interval


def wilson(k, n, z=Z90):
    """The Wilson score interval of a rate of k in n, (low, high); (0, 1) when there is nothing to go on."""
    if n <= 0:
        return (0.0, 1.0)
    p = k / n
    d = 1 + z * z / n
    centre = (p + z * z / (2 * n)) / d
    half = z * math.sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / d
    return (max(0.0, centre - half), min(1.0, centre + half))
