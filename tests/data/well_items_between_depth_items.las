~Version Information
 VERS.   1.2 : CWLS LOG ASCII STANDARD - VERSION 1.2
 WRAP.   NO  : One line per depth step
~Well Information
#MNEM.UNIT   VALUE        DESCRIPTION
 STRT.M   1500.0 : START DEPTH
 COMP.       ACME OIL : COMPANY
 STOP.M   1501.0 : STOP DEPTH
 WELL.       A-1 : WELL
 STEP.M   0.5 : STEP
 NULL.   -999.25 : NULL VALUE
 LOC .       12 KM N OF X: 3 : LOCATION, a colon in the value
 UWI .              : UNIQUE WELL ID, left empty
~Curve Information
 DEPT.M     : Depth
 VP  .M/S   : P velocity
 VS  .M/S   : S velocity
 RHOB.G/C3  : Density
~A
 1500.0  3000  1500  2.30
 1500.5  3100  1560  2.31
 1501.0  2950  1470  2.28
