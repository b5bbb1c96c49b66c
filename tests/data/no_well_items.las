~V
 VERS.   2.0 : CWLS LOG ASCII STANDARD - VERSION 2.0
~W
 WELL.   DRY HOLE 7 : WELL
~C
 DEPT.M    : Depth
 PHIE.V/V  : Effective porosity, 0 in the tight streak
~A
  2210.0   0.12
  2210.5   0.00
  2211.0   -999.25
  2211.5   0.15
